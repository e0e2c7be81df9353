// What the judge needs of the operating system, one file a system
// (posix.cpp, windows.cpp); the build compiles the one it runs on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct Limits {
    double seconds;          // wall clock
    std::size_t outputBytes; // what it may write; more ends it
    std::size_t memoryBytes; // what it may take
};

// How a run went. A run ended at a limit was ended with every process it
// started.
struct Outcome {
    bool started = false;  // false: it could not be started at all
    std::string out;       // its standard output, at most the limit's bytes
    int status = 0;        // its exit status, when it exited
    bool crashed = false;  // ended by a signal (POSIX) or an exception (Windows)
    bool timedOut = false; // still running at the time limit
    bool outputTooLarge = false;
    double seconds = 0; // wall clock, from start to end
};

// Runs `words` (the program, then its arguments, no shell between) with
// `input` as its standard input and standard error going nowhere, in a new
// empty working directory that is removed afterwards, with an environment
// that holds only a PATH, within `limits`: at a limit, or once it has
// exited, every process it started is ended, so that none outlives it.
Outcome runUntrusted(const std::vector<std::string> &words, const std::string &input,
                     const Limits &limits);

// Runs a trusted tool (a compiler, the reference) in the judge's own
// environment and working directory: its standard output, with its standard
// error after it when `withErrors`.
Outcome runTool(const std::vector<std::string> &words, const std::string &input, bool withErrors);

// The folder that holds this program, where the reference stands beside it.
std::string programFolder(const char *argv0);

// The reference's file name here: diagonala, or diagonala.exe on Windows.
std::string referenceName();

// A compiler found on the PATH, or "" when none of `names` is there.
std::string onPath(const std::vector<std::string> &names);

// The compilers to look for, in order, where $CXX is not set.
std::vector<std::string> compilerNames();

// The name an executable made from a source takes here (".exe" on Windows).
std::string executableName(const std::string &stem);

// A new empty folder of the judge's own, for what it compiles; "" when
// none can be made.
std::string newTemporaryFolder();

// Whether standard output is a terminal that draws colours sent as escape
// sequences, switching a Windows console to drawing them.
bool switchOnColour();

// What the compiler is given besides the standard, the -O2 and the files:
// on Windows a static link, so that the program runs without MinGW's DLLs.
std::vector<std::string> compilerFlags();

// Makes ready what the platform needs before runs (a pipe whose reader is
// gone must be an error, not the end of the judge).
void preparePlatform();
