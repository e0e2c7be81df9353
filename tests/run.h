// Runs the built diagonala as its users do and gives back what it wrote.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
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
// ended. `withErrors` is one file for standard output and standard error,
// as `2>&1` makes it: `out` then holds both, in the order they were written.
enum class Destination { captured, full, unwritable, readerGone, withErrors };

// Where the program's standard input comes from: the given text in a pipe, a
// directory (reading fails with EISDIR), or a descriptor open for writing
// only (reading fails with EBADF, as on a closed one that no preloaded
// library's file can take).
enum class Source { piped, directory, writeOnly };

// Runs the program with `input` piped to its standard input and `args` on its
// command line. A run that takes more than 30 seconds is ended by SIGALRM
// (status 142; under strace, by SIGKILL: 137), so that a program that hangs
// fails instead of blocking. The environment may change what runs:
//   DIAGONALA_WRAPPER  a command to run it under (for instance "valgrind -q"),
//                      whose own reports then show in `err`;
//   DIAGONALA_PROGRAM  another build of it; one whose name ends in .exe is a
//                      Windows program (with DIAGONALA_WRAPPER=wine), whose
//                      CR LF line ends are read as LF;
//   DIAGONALA_EDITS    with DIAGONALA_PROGRAM, "yes" when that build edits
//                      lines at a terminal (with libedit, or on Windows).
Result run(const std::string &input, Destination output = Destination::captured,
           const std::vector<std::string> &args = {}, Source source = Source::piped);

// Runs the program as run() does, under strace with `faults` (its -e
// options, such as "inject=write:error=EINTR:when=1"), which make chosen
// system calls fail or come back short on purpose; `calls` gets strace's
// account of the calls it traced (-e trace=...). Whatever the run starts
// ends with it.
Result runWithFaults(const std::string &input, const std::vector<std::string> &faults,
                     std::string *calls = nullptr, Destination output = Destination::captured);

// Why faults cannot be injected here (no strace, ptrace not allowed, the
// program under another program such as wine), or "" when they can.
std::string whyNoFaults();

// The program's path: the one built beside the tests, or DIAGONALA_PROGRAM.
std::string program();

// The words that start it: DIAGONALA_WRAPPER's, the program, `args`.
std::vector<std::string> command(const std::vector<std::string> &args = {});

// Whether it is a Windows program, run under wine.
bool windowsProgram();

// Whether the program under test edits lines at a terminal.
bool programEdits();

// How a test starts the program: every test starts it through startProgram().
struct Start {
    std::vector<std::string> words; // the command, command() for instance
    // The test's descriptors that become its standard input, output and
    // error; `err` may be 1, the program's standard output. One left at -1
    // is `terminal`, or the test's own where there is none.
    int in = -1, out = -1, err = -1;
    // A pseudo-terminal's end, made its controlling terminal in a session of
    // its own, as a terminal window does.
    int terminal = -1;
    std::vector<std::pair<std::string, const char *>> environment; // a null value unsets
    bool ownGroup = false; // a process group of its own, ended with it
    unsigned alarm = 0;    // seconds until SIGALRM ends it; it lasts through exec
};

// Makes a pipe whose ends are closed in a child that execs, but where one is
// placed as its standard input or output: no child holds another's pipe
// open. Like pipe(), 0 or -1.
int pipeForChild(int ends[2]);

// Starts it and gives its process id; one that cannot start exits with
// status 127, which no test expects.
pid_t startProgram(const Start &start);

// The exit status that waitpid() gave as `waited`: its code, or 128 + the
// signal that ended it, as a shell tells it.
int exitStatusOf(int waited);
