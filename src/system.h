// What the program needs of the operating system, one file a system
// (posix.cpp, windows.cpp, browser.cpp); the build compiles the one it runs on.
#pragma once

#include <cstddef>

// What a read or a write takes at a time: what a pipe gives at a time, and
// more than a line that a person types.
constexpr std::size_t blockSize = 4096;

// What the reader takes at a time. A build made for the tests reads a few
// bytes at a time, so that a typed line is longer than one read.
#ifndef DIAGONALA_READ_SIZE
#define DIAGONALA_READ_SIZE blockSize
#endif
constexpr std::size_t readSize = DIAGONALA_READ_SIZE;

// Whether the descriptor (0 standard input, 1 standard output) is a terminal.
bool isTerminal(int fd);

// Writes all `count` bytes to the descriptor (1 standard output, 2 standard
// error), line ends as the system's text mode gives them, however many tries
// it takes; false when they could not all be written.
bool writeStandard(int fd, const char *bytes, std::size_t count);

// Reads what standard input holds, up to `most` bytes, waiting for it if need
// be: the count, 0 at the end of input, below 0 when it cannot be read.
long readStandardInput(char *bytes, std::size_t most);

// Whether standard input holds more that can be read without waiting.
bool inputWaiting();

// The value of the environment variable `name`, or null where it is not set
// (a web page has no environment).
const char *environmentVariable(const char *name);

// Switches the terminal on standard output to drawing colours sent as escape
// sequences, where it must be asked (a Windows console), and tells whether
// it draws them. restoreTerminal() switches it back.
bool switchOnColour();
void restoreTerminal();
