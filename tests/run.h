// Runs the built diagonala as its users do and gives back what it wrote.
#pragma once

#include <string>
#include <vector>

struct Result {
    std::string out; // standard output, byte for byte
    std::string err; // standard error
    int status;      // exit status, or 128 + the signal that ended it
};

// Where the program's standard output goes. `unwritable` is a descriptor open
// for reading only: writing fails as on a closed one, and no file that a
// preloaded library opens (libfaketime does) can take its place.
// `readerGone` is a pipe whose reading end is closed, as when `| head` has
// ended.
enum class Output { captured, full, unwritable, readerGone };

// Where the program's standard input comes from: the given text in a pipe, a
// directory (reading fails with EISDIR), or a descriptor open for writing
// only (reading fails with EBADF, as on a closed one that no preloaded
// library's file can take).
enum class Input { piped, directory, writeOnly };

// Runs the program with `input` piped to its standard input and `args` on its
// command line. A run that takes more than 30 seconds is ended by SIGALRM
// (status 142), so that a program that hangs fails instead of blocking. The environment may change
// what runs:
//   DIAGONALA_WRAPPER  a command to run it under (for instance "valgrind -q"),
//                      whose own reports then show in `err`;
//   DIAGONALA_PROGRAM  another build of it; one whose name ends in .exe is a
//                      Windows program (with DIAGONALA_WRAPPER=wine), whose
//                      CR LF line ends are read as LF;
//   DIAGONALA_EDITS    with DIAGONALA_PROGRAM, "yes" when that build edits
//                      lines at a terminal (with libedit, or on Windows).
Result run(const std::string &input, Output output = Output::captured,
           const std::vector<std::string> &args = {}, Input source = Input::piped);

// The program's path: the one built beside the tests, or DIAGONALA_PROGRAM.
std::string program();

// The words that start it: DIAGONALA_WRAPPER's, the program, `args`.
std::vector<std::string> command(const std::vector<std::string> &args = {});

// Whether it is a Windows program, run under wine.
bool windowsProgram();

// Whether the program under test edits lines at a terminal.
bool programEdits();
