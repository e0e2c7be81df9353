// Runs the built diagonala as its users do and gives back what it wrote.
#pragma once

#include <string>
#include <vector>

struct Result {
    std::string out; // standard output, byte for byte
    std::string err; // standard error
    int status;      // exit status, or 128 + the signal that ended it
};

// Where the program's standard output goes.
enum class Output { captured, full, closed };

// Runs the program with `input` piped to its standard input and `args` on its
// command line. The environment may change what runs:
//   DIAGONALA_WRAPPER  a command to run it under (for instance "valgrind -q"),
//                      whose own reports then show in `err`;
//   DIAGONALA_PROGRAM  another build of it; one whose name ends in .exe is a
//                      Windows program (with DIAGONALA_WRAPPER=wine), whose
//                      CR LF line ends are read as LF.
Result run(const std::string &input, Output output = Output::captured,
           const std::vector<std::string> &args = {});

// The program's path: the one built beside the tests, or DIAGONALA_PROGRAM.
std::string program();
