// The dialogue: the options, asking for whole numbers, refusals, the verdict
// lines and the exit status. It knows no system: standard input reaches it
// through its room (input.h), and standard output through output.h.
#pragma once

#include <string_view>

// Answers --help and --version, which end the run; tells whether --explain
// asks for the matrix to be drawn. Only the first argument counts.
bool answerOptions(int argc, char *argv[]);

// Asks with `prompt` and returns the answer, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. A person who
// typed a refused answer is told why and asked again; anywhere else, and at
// the end of input, the run ends with status 1.
int ask(std::string_view prompt, std::string_view entry, int highest);

// Writes a verdict line.
void verdict(std::string_view text);

// Writes the verdict that scripts know without a line break: it gets one
// only on a terminal, where the shell prompt follows.
void verdictWithoutLineBreak(std::string_view text);

// Flushes what is written and lets the room close the run. Gives the exit
// status: `status`, or 1 when the output did not reach its reader.
int finish(int status = 0);
