// Runs the built diagonala as its users do and gives back what it wrote.
#pragma once

#include <string>

struct Result {
    std::string out; // standard output, byte for byte
    std::string err; // standard error
    int status;      // exit status, or 128 + the signal that ended it
};

// Where the program's standard output goes.
enum class Output { captured, full, closed };

// Runs the program with `input` piped to its standard input. When the
// environment sets DIAGONALA_WRAPPER (for instance "valgrind -q"), the program
// runs under that command, whose own reports then show in `err`.
Result run(const std::string &input, Output output = Output::captured);
