# The program in a web browser: compiled to WebAssembly by Emscripten, with
# the page in web/ as its terminal (src/browser.cpp is the program's side of
# it). The build's directory then holds the page as it is handed out:
# index.html, which carries its script and the program, WebAssembly and all,
# so that it opens alone from disk and loads in one request; and beside it
# what a host serves for installing it and for working offline.
option(DIAGONALA_SINGLE_FILE "Put the WebAssembly inside index.html; OFF gives a diagonala.wasm beside it" ON)

target_sources(diagonala PRIVATE src/browser.cpp)
# The program's own files are parts of the page, kept apart from it.
set_target_properties(diagonala PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/program)
# Reading waits for the page (Asyncify); each run is a fresh instance of the
# program, made by the function diagonala() that the page calls. Only the
# functions on the way from main to a read are rewritten to wait, which
# makes the page a third lighter than rewriting every function that makes a
# virtual call: the reader calls its medium through one, so the functions
# that make such calls are named, in cmake/WaitingNames.cmake, and Asyncify
# rewrites their callers. Which functions those are depends on what is
# inlined, so every build type of the page is optimized alike; the list is
# checked against the sources, and the link fails where a name matches
# nothing (cmake/PageLink.cmake). What the program writes goes straight to
# the page, so no file system is built in, and it allocates little, so the
# small allocator does. The page is fetched and compiled before it can ask
# anything, so it is built for size. Nothing in the glue runs code from a
# string, which the page's policy forbids.
include(WaitingNames)
list(JOIN waitingFunctions "','" waiting)
file(GLOB programSources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/waiting-names.checked
  COMMAND ${CMAKE_COMMAND} -DSOURCES=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/WaitingNames.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/waiting-names.checked
  DEPENDS ${programSources} cmake/WaitingNames.cmake cmake/Page.cmake
  COMMENT "Checking that the page's Asyncify list names functions of the program"
  VERBATIM)
add_custom_target(waiting-names DEPENDS ${PROJECT_BINARY_DIR}/waiting-names.checked)
# KIND is wasm, the program as WebAssembly, or js, the same program turned
# into JavaScript (wasm2js) for browsers that run no WebAssembly; a third
# argument, WRITES_ONLY, for a program that never waits for input.
function(build_for_the_page target kind)
  target_compile_options(${target} PRIVATE -Oz)
  # The floor page's program (bench/page) only writes, and waits in none of
  # the functions that the list names.
  if(NOT "${ARGV2}" STREQUAL "WRITES_ONLY")
    target_link_options(${target} PRIVATE "-sASYNCIFY_ADD=['${waiting}']")
  endif()
  target_link_options(${target} PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT -sMODULARIZE
                      -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -sDYNAMIC_EXECUTION=0 -Oz)
  # Each way makes runs through a function of its own name: loaded after the
  # other, it must not take its place.
  if(kind STREQUAL "wasm")
    target_link_options(${target} PRIVATE -sEXPORT_NAME=diagonala)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/instantiate.js)
    target_link_options(${target} PRIVATE --pre-js ${PROJECT_SOURCE_DIR}/web/instantiate.js
                        $<$<BOOL:${DIAGONALA_SINGLE_FILE}>:-sSINGLE_FILE>)
  else()
    # Its memory's first bytes inside the script, not in a file beside it.
    target_link_options(${target} PRIVATE -sEXPORT_NAME=diagonalaAsJavaScript -sWASM=0 --memory-init-file 0)
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -DNODE_PATH=${nodePath}
                                                            -P ${PROJECT_SOURCE_DIR}/cmake/PageLink.cmake --)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/PageLink.cmake)
endfunction()

# Debian's emscripten links with the JavaScript modules that Debian installs
# (acorn, in /usr/share/nodejs), which a node from elsewhere does not search.
if(EXISTS /usr/share/nodejs/acorn)
  set(nodePath /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH})
    string(APPEND nodePath ":$ENV{NODE_PATH}")
  endif()
endif()

build_for_the_page(diagonala wasm)
add_dependencies(diagonala waiting-names)
add_custom_command(
  TARGET diagonala POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DGLUE=$<TARGET_FILE:diagonala> -DSINGLE_FILE=${DIAGONALA_SINGLE_FILE}
          -P ${PROJECT_SOURCE_DIR}/cmake/GlueNames.cmake
  COMMENT "Checking that the glue defines what web/instantiate.js uses"
  VERBATIM)
# The same program as JavaScript, beside the page, fetched only where
# WebAssembly does not run.
add_executable(diagonala-js)
diagonala_program(diagonala-js)
target_sources(diagonala-js PRIVATE src/browser.cpp)
set_target_properties(diagonala-js PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/program)
build_for_the_page(diagonala-js js)
add_dependencies(diagonala-js waiting-names)

# The page: web/index.html with its scripts (web/*.js) and the program inside
# it; beside it, the program as JavaScript and the step view's script, which
# only a run with --steps fetches, once it has its verdicts.
set(program ${PROJECT_BINARY_DIR}/program)
set(pageScripts web/guest.js web/address.js web/transcript.js web/lines.js web/run.js web/program.js web/install.js
                web/lesson.js web/page.js)
set(pageFiles index.html diagonala-js.js steps.js)
set(copyWasm "")
if(NOT DIAGONALA_SINGLE_FILE)
  list(APPEND pageFiles diagonala.wasm)
  set(copyWasm COMMAND ${CMAKE_COMMAND} -E copy ${program}/diagonala.wasm ${PROJECT_BINARY_DIR})
endif()
list(TRANSFORM pageFiles PREPEND ${PROJECT_BINARY_DIR}/ OUTPUT_VARIABLE page)
add_custom_command(
  OUTPUT ${page} ${PROJECT_BINARY_DIR}/_headers
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/web/index.html -DFOLDER=${program}
          -DOUT=${PROJECT_BINARY_DIR}/index.html -DHEADERS=${PROJECT_BINARY_DIR}/_headers
          -P ${PROJECT_SOURCE_DIR}/cmake/InlineScripts.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${program}/diagonala-js.js ${PROJECT_SOURCE_DIR}/web/steps.js ${PROJECT_BINARY_DIR}
  ${copyWasm}
  DEPENDS diagonala diagonala-js web/index.html ${pageScripts} web/steps.js cmake/InlineScripts.cmake
  COMMENT "Making the page, one file, and the program as JavaScript beside it")
add_custom_target(page ALL DEPENDS ${page})

# What a host serves beside it, so that the page installs and works offline;
# from disk none of it is needed.
set(served manifest.webmanifest icon-180.png icon-192.png icon-512.png)
foreach(file IN LISTS served)
  configure_file(web/${file} ${file} COPYONLY)
endforeach()
# The service worker needs the page, and its WebAssembly where it stands
# apart; it keeps the rest as it comes, and the program as JavaScript only
# where the page runs it.
set(NEEDED "'index.html'")
if(NOT DIAGONALA_SINGLE_FILE)
  string(APPEND NEEDED ", 'diagonala.wasm'")
endif()
list(JOIN served "', '" BESIDE)
set(BESIDE "'${BESIDE}', 'steps.js'")
set(BUILD "@BUILD@") # named once the page is made
configure_file(web/sw.js sw.js.in @ONLY)
string(REPLACE ";" "\\;" pageList "${page}")
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_BINARY_DIR}/sw.js.in -DOUT=${PROJECT_BINARY_DIR}/sw.js
          "-DFILES=${pageList}" -P ${PROJECT_SOURCE_DIR}/cmake/ServiceWorker.cmake
  DEPENDS ${page} ${PROJECT_BINARY_DIR}/sw.js.in cmake/ServiceWorker.cmake
  COMMENT "Making the service worker, its copy named by the page's build")
add_custom_target(worker ALL DEPENDS ${PROJECT_BINARY_DIR}/sw.js)
list(APPEND served sw.js)
list(TRANSFORM served PREPEND ${PROJECT_BINARY_DIR}/)
install(FILES ${page} ${served} ${PROJECT_BINARY_DIR}/_headers DESTINATION .)

# What the toolchain itself costs, for bench/page: the same page, built the
# same way, around a program that only writes the first prompt
# (build-web/floor/index.html; cmake --build build-web --target floor).
add_executable(floor EXCLUDE_FROM_ALL bench/floor.cpp)
build_for_the_page(floor wasm WRITES_ONLY)
set_target_properties(floor PROPERTIES OUTPUT_NAME diagonala RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/floor)
add_executable(floor-js EXCLUDE_FROM_ALL bench/floor.cpp)
build_for_the_page(floor-js js WRITES_ONLY)
set_target_properties(floor-js PROPERTIES OUTPUT_NAME diagonala-js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/floor)
add_dependencies(floor floor-js)
add_custom_command(
  TARGET floor POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/web/index.html -DFOLDER=${PROJECT_BINARY_DIR}/floor
          -DOUT=${PROJECT_BINARY_DIR}/floor/index.html -P ${PROJECT_SOURCE_DIR}/cmake/InlineScripts.cmake)
