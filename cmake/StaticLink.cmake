# diagonala_link_statically(TARGET): a run is mostly process start-up, so a
# static executable skips the dynamic loader and the C++ runtime's
# relocations (see bench/run for the figures), and on Windows it runs
# without the compiler's DLLs beside it. Only where the toolchain can link
# one, line editor included: many systems ship no static C library, and Apple
# supports none. A target compiled as a PIE (DIAGONALA_PIE, Hardening.cmake)
# is a static PIE where the toolchain links one. The Release build, and every
# Windows build, is static; the target's DIAGONALA_STATIC property says so to
# the libraries it links (LineEditor::libedit).
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

option(DIAGONALA_STATIC "Link the Release build statically where the toolchain can" ON)

function(diagonala_link_statically target)
  get_target_property(pie ${target} DIAGONALA_PIE)
  # Linked dynamically, it needs only the libraries it calls: the C library
  # and the line editor, not the C++ run-time library that the compiler's
  # driver names on every link.
  check_linker_flag(CXX "LINKER:--as-needed" DIAGONALA_LINKS_AS_NEEDED)
  if(DIAGONALA_LINKS_AS_NEEDED)
    target_link_options(${target} PRIVATE "LINKER:--as-needed")
  endif()
  if(MSVC)
    set_target_properties(${target} PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    return()
  endif()
  set(dynamicLink "$<$<BOOL:${pie}>:-pie>")
  if(NOT DIAGONALA_STATIC OR APPLE)
    target_link_options(${target} PRIVATE ${dynamicLink})
    return()
  endif()

  set(probe "#include <iostream>\nint main() { std::cout << 1; }")
  if(TARGET LineEditor::libedit)
    set(probe "#include <histedit.h>\n#include <iostream>\nint main() { std::cout << el_init(\"\", stdin, stdout, stderr); }")
    get_target_property(CMAKE_REQUIRED_INCLUDES LineEditor::libedit INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(CMAKE_REQUIRED_LIBRARIES LineEditor::libedit STATIC_LINK_FLAGS)
  endif()
  set(staticLink -static)
  if(pie)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("${probe}" DIAGONALA_CAN_LINK_STATIC_PIE)
    unset(CMAKE_REQUIRED_FLAGS)
    if(DIAGONALA_CAN_LINK_STATIC_PIE)
      set(staticLink -static-pie)
    endif()
  endif()
  if(staticLink STREQUAL "-static")
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("${probe}" DIAGONALA_CAN_LINK_STATIC)
  endif()
  if(NOT DIAGONALA_CAN_LINK_STATIC_PIE AND NOT DIAGONALA_CAN_LINK_STATIC)
    message(STATUS "No static C and C++ libraries here: diagonala is linked dynamically")
    target_link_options(${target} PRIVATE ${dynamicLink})
    return()
  endif()
  set(static $<OR:$<CONFIG:Release>,$<BOOL:${WIN32}>>)
  set_target_properties(${target} PROPERTIES DIAGONALA_STATIC ${static})
  target_link_options(${target} PRIVATE "$<IF:${static},${staticLink},${dynamicLink}>")
endfunction()
