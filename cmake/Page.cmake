# The program in a web browser: compiled to WebAssembly by Emscripten, with
# the page in web/ as its terminal (src/browser.cpp is the program's side of
# it). The build's directory then holds the page as it is handed out:
# index.html, page.js and diagonala.js, which carries the WebAssembly inside
# it so that the page opens from disk as well as from a web server.
option(DIAGONALA_SINGLE_FILE "Put the WebAssembly inside diagonala.js; OFF gives a diagonala.wasm beside it" ON)

target_sources(diagonala PRIVATE src/browser.cpp)
# Reading waits for the page (Asyncify); each run is a fresh instance of the
# program, made by the function diagonala() that the page calls. Only the
# functions on the way from main to a read are rewritten to wait, which
# makes the page a third lighter than rewriting every function that makes a
# virtual call: the way passes one (Input::take calls more()), so its
# functions are named. Where answerStart and readNumber are inlined into
# ask, emscripten warns that their names match nothing. The page is fetched
# and compiled before it can ask anything, so it is built for size.
set(waiting main ask* *answerStart* *readNumber* Input::take*)
list(JOIN waiting "','" waiting)
target_compile_options(diagonala PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Oz>)
target_link_options(diagonala PRIVATE -sASYNCIFY -sASYNCIFY_IGNORE_INDIRECT
                    "-sASYNCIFY_ADD=['${waiting}']" -sMODULARIZE -sEXPORT_NAME=diagonala
                    -sENVIRONMENT=web $<$<BOOL:${DIAGONALA_SINGLE_FILE}>:-sSINGLE_FILE>
                    $<$<NOT:$<CONFIG:Debug>>:-Oz>)

# Debian's emscripten links with the JavaScript modules that Debian installs
# (acorn, in /usr/share/nodejs), which a node from elsewhere does not search.
if(EXISTS /usr/share/nodejs/acorn)
  set(nodePath /usr/share/nodejs)
  if(DEFINED ENV{NODE_PATH})
    string(APPEND nodePath ":$ENV{NODE_PATH}")
  endif()
  set_property(TARGET diagonala PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${nodePath})
endif()

set(page ${PROJECT_BINARY_DIR}/index.html ${PROJECT_BINARY_DIR}/page.js
         ${PROJECT_BINARY_DIR}/diagonala.js)
if(NOT DIAGONALA_SINGLE_FILE)
  list(APPEND page ${PROJECT_BINARY_DIR}/diagonala.wasm)
endif()
configure_file(web/index.html index.html COPYONLY)
configure_file(web/page.js page.js COPYONLY)
install(FILES ${page} DESTINATION .)
