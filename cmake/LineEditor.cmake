# At a terminal each line is read through libedit where it is found: a paste
# reads as typed lines, and the arrow keys edit and recall. Windows keeps its
# console's own line editing. Where libedit is found, makes the imported
# target LineEditor::libedit: its headers, and its libraries as the program
# that links it is linked (a program whose DIAGONALA_STATIC property is true
# gets the static ones, with what they need; see StaticLink.cmake).
option(DIAGONALA_LIBEDIT "Read lines at a terminal through libedit" ON)
if(DIAGONALA_LIBEDIT AND NOT WIN32)
  set(dynamic "")
  set(static "")
  set(includes "")
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBEDIT QUIET libedit)
  endif()
  if(LIBEDIT_FOUND)
    set(dynamic ${LIBEDIT_LINK_LIBRARIES})
    set(static ${LIBEDIT_STATIC_LDFLAGS})
    set(includes ${LIBEDIT_INCLUDE_DIRS})
  else()
    # No pkg-config, as on macOS, where libedit comes with the system.
    find_path(EDITLINE_INCLUDE_DIR histedit.h PATH_SUFFIXES editline)
    find_library(EDITLINE_LIBRARY edit)
    if(EDITLINE_INCLUDE_DIR AND EDITLINE_LIBRARY)
      set(dynamic ${EDITLINE_LIBRARY})
      set(includes ${EDITLINE_INCLUDE_DIR})
    endif()
  endif()
  if(dynamic)
    add_library(LineEditor::libedit INTERFACE IMPORTED)
    set(linkedStatically "$<BOOL:$<TARGET_PROPERTY:DIAGONALA_STATIC>>")
    set(libraries "")
    foreach(library IN LISTS dynamic)
      list(APPEND libraries "$<$<NOT:${linkedStatically}>:${library}>")
    endforeach()
    foreach(flag IN LISTS static)
      list(APPEND libraries "$<${linkedStatically}:${flag}>")
    endforeach()
    set_target_properties(LineEditor::libedit PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                          INTERFACE_LINK_LIBRARIES "${libraries}" STATIC_LINK_FLAGS "${static}")
  else()
    message(STATUS "libedit not found (Debian: libedit-dev, Fedora: libedit-devel): "
                   "lines are read without a line editor")
  endif()
endif()
