# Checks, at build time, that every name of the page's Asyncify list stands
# for a function that the program's sources define (at a line's start, as
# they are written): a function renamed without the list would leave the page
# stopped at its first read, and emscripten only warns of a name it does not
# find, as it does for every function that it has inlined.
#   cmake -DNAMES="main|ask*|..." -DSOURCES=src -P cmake/WaitingNames.cmake
file(GLOB sources ${SOURCES}/*.cpp)
set(all "")
foreach(source IN LISTS sources)
  file(READ ${source} text)
  string(APPEND all "\n${text}")
endforeach()
string(REPLACE "|" ";" names "${NAMES}")
foreach(pattern IN LISTS names)
  string(REPLACE "*" "" name "${pattern}")
  string(REPLACE ":" "[:]" name "${name}")
  if(NOT all MATCHES "\n(\\[\\[noreturn\\]\\] )?[A-Za-z_][A-Za-z0-9_:]* [&*]?${name}\\(")
    message(FATAL_ERROR "The page's Asyncify list names ${pattern}, which no function of ${SOURCES} is: "
                        "rename it in cmake/Page.cmake too")
  endif()
endforeach()
