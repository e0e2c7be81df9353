# The Windows program. What Windows shows of it (windows/): the version
# information of Properties > Details and Task Manager, an application
# manifest (run as the invoker, the Windows versions it was made for) and the
# icon; one resource script, compiled by the toolchain's resource compiler,
# MinGW's windres or MSVC's rc. And the same bytes from every build.
enable_language(RC)

set(WINDOWS_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE . , WINDOWS_VERSION_COMMAS ${WINDOWS_VERSION})
set(DESCRIPTION "diagonala – ${DESCRIPTION_RO}")
file(STRINGS LICENSE COPYRIGHT REGEX "^Copyright" LIMIT_COUNT 1)
string(REPLACE "Copyright (c)" "Copyright ©" COPYRIGHT "${COPYRIGHT}; MIT License")
set(ICON ${PROJECT_SOURCE_DIR}/windows/diagonala.ico)
set(MANIFEST ${PROJECT_BINARY_DIR}/diagonala.manifest)
configure_file(windows/diagonala.manifest ${MANIFEST} @ONLY)
configure_file(windows/diagonala.rc.in diagonala.rc @ONLY)
target_sources(diagonala PRIVATE ${PROJECT_BINARY_DIR}/diagonala.rc)
set_property(SOURCE ${PROJECT_BINARY_DIR}/diagonala.rc APPEND PROPERTY OBJECT_DEPENDS ${ICON} ${MANIFEST})

# The same program built twice is the same bytes: no link time stamped into
# its header. Stripping afterwards would stamp one (binutils' strip does, for
# PE), so the Release program is stripped as it is linked, and the zip takes
# it as it is. MSVC's linker would also add a manifest of its own.
if(MSVC)
  target_compile_options(diagonala PRIVATE /Brepro)
  target_link_options(diagonala PRIVATE /Brepro /MANIFEST:NO)
else()
  target_link_options(diagonala PRIVATE LINKER:--no-insert-timestamp
                      $<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>)
endif()
