# cmake -DDIRECTORY=exercise -DOUTPUT=file.cpp -P EmbedExercise.cmake: writes
# a source that holds every file of the exercise's folder as text, for the
# judge (judge/exercise.h), in the order of their names.
file(GLOB_RECURSE files RELATIVE ${DIRECTORY} ${DIRECTORY}/*)
list(SORT files)
set(source "// Made by cmake/EmbedExercise.cmake from the exercise's folder.\n#include \"exercise.h\"\n\n")
string(APPEND source "const std::vector<ExerciseFile> &exerciseFiles()\n{\n    static const std::vector<ExerciseFile> files = {\n")
foreach(name IN LISTS files)
  file(READ ${DIRECTORY}/${name} text)
  if(text MATCHES "\\)exercise\"")
    message(FATAL_ERROR "${name} holds the end of the literal that would carry it")
  endif()
  string(APPEND source "        {\"${name}\", R\"exercise(${text})exercise\"},\n")
endforeach()
string(APPEND source "    };\n    return files;\n}\n")
file(WRITE ${OUTPUT}.new "${source}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
