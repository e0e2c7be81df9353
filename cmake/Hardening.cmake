# diagonala_harden(TARGET): hardened by default, the stack checked, the
# buffers of the C library fortified, the code at a new address on every run
# and its relocations read-only. Each flag only where the toolchain takes it.
# Sets the target's DIAGONALA_PIE property where it is compiled as a PIE, so
# that its link (StaticLink.cmake) makes one too.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

option(DIAGONALA_HARDENING "Compile and link with hardening flags" ON)

function(diagonala_harden target)
  if(NOT DIAGONALA_HARDENING)
    return()
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /GS /guard:cf)
    target_link_options(${target} PRIVATE /guard:cf)
    return()
  endif()
  set(hardeningFlags -fstack-protector-strong)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    list(APPEND hardeningFlags -fcf-protection)
  endif()
  # Windows probes every large stack frame itself (__chkstk), and its
  # programs move on every run without -fPIE; MinGW's g++ 12 also fails
  # inside with -fstack-clash-protection.
  if(NOT WIN32)
    list(APPEND hardeningFlags -fstack-clash-protection -fPIE)
  endif()
  foreach(flag IN LISTS hardeningFlags)
    string(MAKE_C_IDENTIFIER "DIAGONALA_HAS${flag}" accepted)
    check_cxx_compiler_flag(${flag} ${accepted})
    if(${accepted})
      target_compile_options(${target} PRIVATE ${flag})
    endif()
  endforeach()
  if(DIAGONALA_HAS_fstack_protector_strong)
    # Where the stack check lives in a library of its own (MinGW's libssp), the
    # flag at link time brings it in.
    target_link_options(${target} PRIVATE -fstack-protector-strong)
  endif()
  # Fortification needs the optimiser.
  target_compile_definitions(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  set_target_properties(${target} PROPERTIES DIAGONALA_PIE "${DIAGONALA_HAS_fPIE}")
  if(NOT WIN32)
    foreach(flag -z,relro -z,now)
      string(MAKE_C_IDENTIFIER "DIAGONALA_LINKS${flag}" accepted)
      check_linker_flag(CXX "LINKER:${flag}" ${accepted})
      if(${accepted})
        target_link_options(${target} PRIVATE "LINKER:${flag}")
      endif()
    endforeach()
  endif()
endfunction()
