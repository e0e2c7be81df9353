// The dialogue: the options, asking for whole numbers, refusals, the verdict
// lines and the exit status. It knows no system: standard input reaches it
// through its room (input.h), and standard output through output.h.
#pragma once

#include <string>

// Answers --help and --version, which end the run; tells whether --explain
// asks for the matrix to be drawn. Only the first argument counts.
bool answerOptions(int argc, char *argv[]);

// Asks with `prompt` and returns the answer, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. A person who
// typed a refused answer is told why and asked again; anywhere else, and at
// the end of input, the run ends with status 1.
int ask(const std::string &prompt, const std::string &entry, int highest);

// Writes a verdict line. The one that scripts know without a line break gets
// one only on a terminal, where the shell prompt follows.
void verdict(const char *text, bool lineBreak = true);

// Ends the run with `status`, or 1 when the output did not reach its reader,
// and gives the exit status.
int finish(int status = 0);
