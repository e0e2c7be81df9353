# At a terminal each line is read through libedit where it is found: a paste
# reads as typed lines, and the arrow keys edit and recall. Windows keeps its
# console's own line editing. Sets editLibraries (empty when there is no line
# editor), editStaticLibraries and editIncludes.
option(DIAGONALA_LIBEDIT "Read lines at a terminal through libedit" ON)
set(editLibraries "")
set(editStaticLibraries "")
set(editIncludes "")
if(DIAGONALA_LIBEDIT AND NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(LIBEDIT QUIET libedit)
  endif()
  if(LIBEDIT_FOUND)
    set(editLibraries ${LIBEDIT_LINK_LIBRARIES})
    set(editStaticLibraries ${LIBEDIT_STATIC_LDFLAGS})
    set(editIncludes ${LIBEDIT_INCLUDE_DIRS})
  else()
    # No pkg-config, as on macOS, where libedit comes with the system.
    find_path(EDITLINE_INCLUDE_DIR histedit.h PATH_SUFFIXES editline)
    find_library(EDITLINE_LIBRARY edit)
    if(EDITLINE_INCLUDE_DIR AND EDITLINE_LIBRARY)
      set(editLibraries ${EDITLINE_LIBRARY})
      set(editIncludes ${EDITLINE_INCLUDE_DIR})
    endif()
  endif()
  if(NOT editLibraries)
    message(STATUS "libedit not found (Debian: libedit-dev, Fedora: libedit-devel): "
                   "lines are read without a line editor")
  endif()
endif()
