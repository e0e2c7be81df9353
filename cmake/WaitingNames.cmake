# The functions on the way from main to a read of standard input, which wait
# for input in the page (Asyncify rewrites them; see cmake/Page.cmake). The
# page's build reads the list from here; run as a script, this file checks
# that every name stands for a function that the program's sources define (at
# a line's start, as they are written), since a function renamed without the
# list would leave the page stopped at its first read, and emscripten only
# warns of a name it does not find. The README's test command runs the check:
#   cmake -DSOURCES=src -P cmake/WaitingNames.cmake
set(waitingFunctions main askOrExit* *answerStart* *readWord* Reader::takeAfter* Reader::refill* Reader::endRun*
                     finish* *exitWith*)

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB sources ${SOURCES}/*.cpp)
  set(all "")
  foreach(source IN LISTS sources)
    file(READ ${source} text)
    string(APPEND all "\n${text}")
  endforeach()
  foreach(pattern IN LISTS waitingFunctions)
    string(REPLACE "*" "" name "${pattern}")
    string(REPLACE ":" "[:]" name "${name}")
    if(NOT all MATCHES "\n(\\[\\[noreturn\\]\\] )?[A-Za-z_][A-Za-z0-9_:]* [&*]?${name}\\(")
      message(FATAL_ERROR "The page's Asyncify list names ${pattern}, which no function of ${SOURCES} is: "
                          "rename it in cmake/WaitingNames.cmake too")
    endif()
  endforeach()
endif()
