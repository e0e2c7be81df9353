# Checks that the program's glue, as emscripten wrote it (GLUE), still
# defines the names that web/instantiate.js takes from it: a glue without
# one would leave the page asking the network for the WebAssembly it holds,
# which its policy refuses, or waiting for good.
#   cmake -DGLUE=program/diagonala.js -DSINGLE_FILE=ON -P cmake/GlueNames.cmake
file(READ "${GLUE}" glue)
set(definitions "var wasmBinaryFile" "readyPromiseReject *=")
if(SINGLE_FILE)
  list(APPEND definitions "function tryParseAsDataURI\\(")
endif()
foreach(definition IN LISTS definitions)
  if(NOT glue MATCHES "${definition}")
    message(FATAL_ERROR "${GLUE} no longer defines what web/instantiate.js uses (${definition}): "
                        "emscripten has changed; change web/instantiate.js with it")
  endif()
endforeach()
