# The functions that wait for input in the page, as the page's build has
# them once inlined (every build type of the page is optimized alike): those
# that call the medium through a virtual call that reaches the page and
# waits, where Asyncify, which follows only direct calls, must be told
# (see cmake/Page.cmake); it rewrites their callers by itself. Reading a line
# (Reader::refill, inlined into Reader::take), dropping what was typed
# after a refusal (Reader::dropAfterRefusal, into askOrExit) and ending the
# run (Reader::endRun, into finish). Each is needed: without any one of them
# the page's sessions stop.
# Two checks hold the list: the page's link fails where emscripten warns that
# a pattern matched no function (cmake/PageLink.cmake), and, run as a script,
# this file checks that every name stands for a function that the program's
# sources define (at a line's start, as they are written), before anything is
# compiled. The README's test command runs the second:
#   cmake -DSOURCES=src -P cmake/WaitingNames.cmake
set(waitingFunctions askOrExit* Reader::take* finish*)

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
