# The tests drive the program through POSIX pipes and pseudo-terminals, and
# read what a terminal shows through libvterm's screen model.
option(DIAGONALA_TESTS "Build the tests" ON)
if(DIAGONALA_TESTS AND WIN32)
  message(STATUS "The tests need a POSIX system: they are not built for Windows")
elseif(DIAGONALA_TESTS)
  find_package(GTest)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  endif()
  if(NOT GTest_FOUND)
    message(STATUS "GoogleTest not found (Debian: libgtest-dev): the tests are not built")
  elseif(NOT VTERM_FOUND)
    message(STATUS "libvterm not found (Debian: libvterm-dev): the tests are not built")
  endif()
endif()
if(GTest_FOUND AND VTERM_FOUND)
  enable_testing()
  include(GoogleTest)

  add_executable(diagonala_tests tests/run.cpp tests/piped_test.cpp tests/console_test.cpp)
  target_compile_features(diagonala_tests PRIVATE cxx_std_17)
  target_compile_options(diagonala_tests PRIVATE -Wall -Wextra -Wpedantic)
  target_compile_definitions(diagonala_tests PRIVATE DIAGONALA="$<TARGET_FILE:diagonala>"
                                                     SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                     $<$<BOOL:${editLibraries}>:DIAGONALA_LIBEDIT>)
  target_link_libraries(diagonala_tests PRIVATE GTest::gtest_main PkgConfig::VTERM
                                                $<$<NOT:$<PLATFORM_ID:Darwin>>:util>)
  add_dependencies(diagonala_tests diagonala)
  gtest_discover_tests(diagonala_tests PROPERTIES TIMEOUT 60)
endif()
