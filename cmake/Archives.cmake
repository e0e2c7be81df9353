# The archives to hand out, made by CPack from the Release build (cpack, in
# the build's directory): the program, the guide or README, and LICENSE,
# and the licence notices of the libraries linked into the program, which
# those licences ask to travel with it. A notice is the Debian copyright file
# of the package that holds the library; where there is none, configuring
# says which the archive would lack. `cmake --install` takes none of these.
set(linked "")
set(notices "") # other notices, as name=file
if(EMSCRIPTEN)
  # The page and the program in one folder. Into the WebAssembly go
  # emscripten's C library (after musl), libc++, libc++abi and compiler-rt,
  # which Debian's copyright file of emscripten covers; musl's own notice too.
  set(system web)
  set(CPACK_GENERATOR ZIP)
  set(notices emscripten=/usr/share/doc/emscripten/copyright
              musl=${EMSCRIPTEN_ROOT_PATH}/system/lib/libc/musl/COPYRIGHT)
  set(docs .)
  set(text .txt)
elseif(WIN32)
  set(system win64)
  set(CPACK_GENERATOR ZIP)
  set(linked stdc++ gcc ssp mingw32) # mingw32: the MinGW-w64 runtime
  set(docs .)
  set(text .txt) # opens with a double-click
else()
  set(system linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
  set(linked c stdc++ gcc)
  set(editStatic "")
  if(TARGET LineEditor::libedit)
    get_target_property(editStatic LineEditor::libedit STATIC_LINK_FLAGS)
  endif()
  foreach(flag IN LISTS editStatic)
    if(flag MATCHES "^-l(.+)$")
      list(APPEND linked ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(docs ${CMAKE_INSTALL_DOCDIR})
  set(text "")
endif()

set(owners "")
foreach(library IN LISTS linked)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(owner "")
  if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
    file(REAL_PATH "${path}" path)
    execute_process(COMMAND dpkg-query -S "${path}" OUTPUT_VARIABLE owner ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" owner "${owner}")
  endif()
  if(owner AND EXISTS /usr/share/doc/${owner}/copyright)
    list(APPEND owners ${owner})
  else()
    message(STATUS "No licence notice found for lib${library}: the archive would lack it")
  endif()
endforeach()
list(REMOVE_DUPLICATES owners)
foreach(owner IN LISTS owners)
  list(APPEND notices ${owner}=/usr/share/doc/${owner}/copyright)
endforeach()

foreach(notice IN LISTS notices)
  string(REGEX MATCH "^([^=]+)=(.*)$" notice "${notice}")
  if(EXISTS "${CMAKE_MATCH_2}")
    install(FILES ${CMAKE_MATCH_2} DESTINATION ${docs}/notices RENAME ${CMAKE_MATCH_1}${text}
            COMPONENT archive EXCLUDE_FROM_ALL)
  else()
    message(STATUS "No licence notice found for ${CMAKE_MATCH_1}: the archive would lack it")
  endif()
endforeach()
# Whoever unpacks a zip gets the guide for using the program, in Romanian,
# not the developers' README: as plain text for Notepad (cmake/PlainText.cmake).
if(text)
  include(PlainText)
  plain_text(${PROJECT_SOURCE_DIR}/docs/ghid.md ${PROJECT_BINARY_DIR}/GHID.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/ghid.md
                                                               ${PROJECT_SOURCE_DIR}/cmake/PlainText.cmake)
  install(FILES ${PROJECT_BINARY_DIR}/GHID.txt DESTINATION ${docs} COMPONENT archive EXCLUDE_FROM_ALL)
else()
  install(FILES README.md DESTINATION ${docs} COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES docs/ghid.md DESTINATION ${docs} COMPONENT archive EXCLUDE_FROM_ALL)
endif()
install(FILES LICENSE DESTINATION ${docs} RENAME LICENSE${text} COMPONENT archive EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${system})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME} archive)
# The Windows program comes stripped from its link (see Windows.cmake).
if(NOT WIN32)
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
# Whoever builds them, the same bytes, with a SHA-256 beside each archive
# (NAME.sha256, as sha256sum -c reads it) to check a download against.
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(DIAGONALA_PYTHON)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ReproducibleArchives.cmake)
  set(CPACK_DIAGONALA_PYTHON ${DIAGONALA_PYTHON})
  set(CPACK_DIAGONALA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
else()
  message(STATUS "No python3: the archives would carry this build's times and owners")
endif()
include(CPack)
