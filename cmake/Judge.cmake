# diagonala-judge, the exercise's kit for teachers: a program of its own,
# with the exercise's folder (its tests, model answer, wrong answers,
# statement and input validator) built into it as text.
file(GLOB_RECURSE exerciseFiles CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/exercise/*)
set(embedded ${CMAKE_CURRENT_BINARY_DIR}/exercise_files.cpp)
add_custom_command(OUTPUT ${embedded}
                   COMMAND ${CMAKE_COMMAND} -DDIRECTORY=${PROJECT_SOURCE_DIR}/exercise -DOUTPUT=${embedded}
                           -P ${PROJECT_SOURCE_DIR}/cmake/EmbedExercise.cmake
                   DEPENDS ${exerciseFiles} ${PROJECT_SOURCE_DIR}/cmake/EmbedExercise.cmake
                   COMMENT "Building the exercise's files into the judge")

add_executable(diagonala-judge judge/main.cpp judge/exercise.cpp judge/formats.cpp judge/judging.cpp ${embedded})
if(WIN32)
  target_sources(diagonala-judge PRIVATE judge/windows.cpp)
else()
  target_sources(diagonala-judge PRIVATE judge/posix.cpp)
endif()
target_include_directories(diagonala-judge PRIVATE judge)
target_compile_features(diagonala-judge PRIVATE cxx_std_17)
set_target_properties(diagonala-judge PROPERTIES CXX_EXTENSIONS OFF)
target_compile_definitions(diagonala-judge PRIVATE DIAGONALA_VERSION="${PROJECT_VERSION}")
diagonala_warnings(diagonala-judge)
diagonala_harden(diagonala-judge)
diagonala_link_statically(diagonala-judge)

if(WIN32)
  install(TARGETS diagonala-judge DESTINATION .)
else()
  install(TARGETS diagonala-judge)
  install(FILES diagonala-judge.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES diagonala-judge.ro.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/ro/man1 RENAME diagonala-judge.1)
endif()
