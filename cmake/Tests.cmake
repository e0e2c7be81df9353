# The tests drive the program through POSIX pipes and pseudo-terminals, and
# read what a terminal shows through libvterm's screen model.
option(DIAGONALA_TESTS "Build the tests" ON)
# A Windows build gets one test, of what Windows reads of its program (the
# version information, the manifest, the icon), read back with pefile.
if(DIAGONALA_TESTS AND WIN32)
  message(STATUS "The tests need a POSIX system: only the Windows resources are tested")
  if(DIAGONALA_PYTHON)
    execute_process(COMMAND ${DIAGONALA_PYTHON} -c "import pefile" RESULT_VARIABLE noPefile
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(DIAGONALA_PYTHON AND NOT noPefile)
    enable_testing()
    add_test(NAME WindowsResources
             COMMAND ${DIAGONALA_PYTHON} ${PROJECT_SOURCE_DIR}/tests/windows_resources.py
                     $<TARGET_FILE:diagonala> ${PROJECT_VERSION} "diagonala – ${DESCRIPTION_RO}")
  else()
    message(STATUS "pefile not found for ${DIAGONALA_PYTHON} (Debian: python3-pefile, for /usr/bin/python3, which -DDIAGONALA_PYTHON=/usr/bin/python3 picks): the resources are not tested")
  endif()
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

  # A terminal in its own line mode is what every build without a line
  # editor reads with: such a build, linked dynamically, runs its sessions
  # here too, and with a poll() that answers as macOS's does preloaded.
  add_executable(diagonala-line-mode EXCLUDE_FROM_ALL)
  diagonala_program(diagonala-line-mode)
  target_sources(diagonala-line-mode PRIVATE src/posix.cpp src/line_mode.cpp src/no_libedit.cpp)
  # Linked dynamically, libedit opened when a person types, as the Debian
  # package's program; and a library in libedit's name that cannot serve.
  if(TARGET LineEditor::libedit AND DIAGONALA_LOAD_LIBEDIT)
    add_executable(diagonala-dynamic EXCLUDE_FROM_ALL)
    diagonala_program(diagonala-dynamic)
    target_sources(diagonala-dynamic PRIVATE src/posix.cpp src/line_mode.cpp)
    diagonala_use_libedit(diagonala-dynamic)
    add_library(unloadable-libedit MODULE EXCLUDE_FROM_ALL tests/unloadable_libedit.cpp)
    set_target_properties(unloadable-libedit PROPERTIES PREFIX "" OUTPUT_NAME libedit SUFFIX .so.2
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/unloadable-libedit)
    add_library(unstartable-libedit MODULE EXCLUDE_FROM_ALL tests/unloadable_libedit.cpp)
    target_compile_definitions(unstartable-libedit PRIVATE DIAGONALA_EDITOR_NEVER_STARTS)
    target_include_directories(unstartable-libedit
                               PRIVATE $<TARGET_PROPERTY:LineEditor::libedit,INTERFACE_INCLUDE_DIRECTORIES>)
    set_target_properties(unstartable-libedit PROPERTIES PREFIX "" OUTPUT_NAME libedit SUFFIX .so.2
                          LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/unstartable-libedit)
    set(loadedTests tests/loaded_libedit_test.cpp)
  endif()
  # The rules of the Windows console and the page at a terminal, reading a
  # few bytes at a time: a typed line is longer than one read, as a long
  # pasted line is in the page.
  add_executable(diagonala-small-reads EXCLUDE_FROM_ALL)
  diagonala_program(diagonala-small-reads)
  target_sources(diagonala-small-reads PRIVATE src/posix.cpp tests/console_like_medium.cpp)
  target_include_directories(diagonala-small-reads PRIVATE src)
  target_compile_definitions(diagonala-small-reads PRIVATE DIAGONALA_READ_SIZE=3)
  add_library(poll-as-macos MODULE EXCLUDE_FROM_ALL tests/poll_as_macos.cpp)
  target_link_libraries(poll-as-macos PRIVATE ${CMAKE_DL_LIBS})

  add_executable(diagonala_tests tests/run.cpp tests/piped_test.cpp tests/terminal_test.cpp tests/windows_console_test.cpp
                                 tests/explain_test.cpp tests/terminal_faults_test.cpp
                                 tests/examples_test.cpp ${loadedTests})
  target_compile_features(diagonala_tests PRIVATE cxx_std_17)
  target_include_directories(diagonala_tests PRIVATE src) # the largest order
  diagonala_warnings(diagonala_tests)
  target_compile_definitions(diagonala_tests PRIVATE DIAGONALA="$<TARGET_FILE:diagonala>"
                                                     SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                     DIAGONALA_LINE_MODE="$<TARGET_FILE:diagonala-line-mode>"
                                                     DIAGONALA_SMALL_READS="$<TARGET_FILE:diagonala-small-reads>"
                                                     DIAGONALA_POLL_AS_MACOS="$<TARGET_FILE:poll-as-macos>"
                                                     $<$<TARGET_EXISTS:LineEditor::libedit>:DIAGONALA_LIBEDIT>
                                                     $<$<TARGET_EXISTS:diagonala-dynamic>:DIAGONALA_DYNAMIC="$<TARGET_FILE:diagonala-dynamic>">
                                                     UNLOADABLE_LIBEDIT_DIR="${CMAKE_CURRENT_BINARY_DIR}/unloadable-libedit"
                                                     UNSTARTABLE_LIBEDIT_DIR="${CMAKE_CURRENT_BINARY_DIR}/unstartable-libedit")
  target_link_libraries(diagonala_tests PRIVATE GTest::gtest_main PkgConfig::VTERM
                                                $<$<NOT:$<PLATFORM_ID:Darwin>>:util>)
  add_dependencies(diagonala_tests diagonala diagonala-line-mode diagonala-small-reads poll-as-macos)
  if(TARGET diagonala-dynamic)
    add_dependencies(diagonala_tests diagonala-dynamic unloadable-libedit unstartable-libedit)
  endif()
  # The Windows console's sessions run only a Windows program, under wine
  # (CI's windows-console stage): elsewhere they are not registered at all.
  # They are found as ctest starts, so that turning them on needs no relink.
  option(DIAGONALA_WINDOWS_CONSOLE_TESTS
         "Register the Windows console's sessions (DIAGONALA_PROGRAM names the Windows program, DIAGONALA_WRAPPER=wine)"
         OFF)
  gtest_discover_tests(diagonala_tests TEST_FILTER "-*WindowsConsole*" PROPERTIES TIMEOUT 60)
  if(DIAGONALA_WINDOWS_CONSOLE_TESTS)
    gtest_discover_tests(diagonala_tests TEST_FILTER "*WindowsConsole*" DISCOVERY_MODE PRE_TEST
                         PROPERTIES TIMEOUT 60)
  endif()
  # The judge as teachers use it, a test a concern (tests/judge_test.py);
  # the verdicts that documents list, the program's own.
  if(DIAGONALA_PYTHON)
    add_test(NAME Documents.ListTheProgramsVerdicts COMMAND ${DIAGONALA_PYTHON} ${PROJECT_SOURCE_DIR}/tests/verdict_lists.py)
    foreach(concern Written Refused Judged Compared Misbehaving Documented)
      add_test(NAME Judge.${concern}
               COMMAND ${DIAGONALA_PYTHON} ${PROJECT_SOURCE_DIR}/tests/judge_test.py ${CMAKE_CURRENT_BINARY_DIR}
                       -k ${concern})
      set_tests_properties(Judge.${concern} PROPERTIES TIMEOUT 300)
    endforeach()
  else()
    message(STATUS "Python 3 not found: the judge's tests are not built")
  endif()
  add_test(NAME Documents.GuideIsPlainText
           COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/docs/ghid.md -DOUT=${CMAKE_CURRENT_BINARY_DIR}/GHID.txt
                   -DCHECK=ON -P ${PROJECT_SOURCE_DIR}/cmake/PlainText.cmake)
  add_test(NAME Page.WaitingFunctionsAreThoseOfTheProgram
           COMMAND ${CMAKE_COMMAND} -DSOURCES=${PROJECT_SOURCE_DIR}/src -P ${PROJECT_SOURCE_DIR}/cmake/WaitingNames.cmake)
endif()
