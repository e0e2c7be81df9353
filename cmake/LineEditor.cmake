# At a terminal each line is read through libedit where it is found: a paste
# reads as typed lines, and the arrow keys edit and recall. Windows keeps its
# console's own line editing. Where libedit is found, makes the imported
# target LineEditor::libedit: its headers, and its libraries as the program
# that links it is linked (a program whose DIAGONALA_STATIC property is true
# gets the static ones, with what they need; see StaticLink.cmake).
option(DIAGONALA_LIBEDIT "Read lines at a terminal through libedit" ON)
# A program linked dynamically opens libedit by its soname only when a person
# types at a terminal, so that a piped run binds nothing but the C library.
# macOS names its libedit otherwise, and links it as before.
if(APPLE)
  set(loadDefault OFF)
else()
  set(loadDefault ON)
endif()
option(DIAGONALA_LOAD_LIBEDIT "Open libedit when a person types, where the program is linked dynamically" ${loadDefault})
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
    if(DIAGONALA_LOAD_LIBEDIT)
      set(dynamic ${CMAKE_DL_LIBS})
    endif()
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

# diagonala_use_libedit(TARGET): the line editor, and libedit linked in or
# opened when a person types, as TARGET is linked (its DIAGONALA_STATIC).
function(diagonala_use_libedit target)
  set(static "$<BOOL:$<TARGET_PROPERTY:${target},DIAGONALA_STATIC>>")
  if(DIAGONALA_LOAD_LIBEDIT)
    set(binding "$<IF:${static},src/libedit_linked.cpp,src/libedit_loaded.cpp>")
  else()
    set(binding src/libedit_linked.cpp)
  endif()
  target_sources(${target} PRIVATE src/libedit.cpp ${binding})
  target_link_libraries(${target} PRIVATE LineEditor::libedit)
endfunction()
