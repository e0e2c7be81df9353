# Links a build of the program for the page, as its linker launcher: runs
# the link command given after "--" and fails where emscripten warns that a
# pattern of the Asyncify list (cmake/WaitingNames.cmake) matched no
# function: the functions it names are those that wait for the page, and one
# not rewritten leaves the page stopped at a read. NODE_PATH, when given, is
# the link's.
#   cmake [-DNODE_PATH=...] -P cmake/PageLink.cmake -- LINK-COMMAND...
set(command "")
set(after FALSE)
math(EXPR lastArgument "${CMAKE_ARGC} - 1")
foreach(index RANGE ${lastArgument})
  if(after)
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif(CMAKE_ARGV${index} STREQUAL "--")
    set(after TRUE)
  endif()
endforeach()
if(NODE_PATH)
  set(ENV{NODE_PATH} "${NODE_PATH}")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE warned)
message("${said}${warned}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the link failed (${status})")
endif()
string(REGEX MATCHALL "Asyncify addlist contained a non-matching pattern: [^ \n]+" unmatched "${warned}")
if(unmatched)
  list(REMOVE_DUPLICATES unmatched)
  message(FATAL_ERROR "The page's Asyncify list (cmake/WaitingNames.cmake) names what no function of the "
                      "program is once compiled: ${unmatched}")
endif()
