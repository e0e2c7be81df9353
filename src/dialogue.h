// The dialogue: the command line, asking for whole numbers, refusals, the
// verdict lines and the exit status. It knows no system: standard input
// reaches it through the reader (reader.h), and standard output through
// output.h.
#pragma once

#include <string_view>

// What the command line asks for.
struct Options {
    bool explain = false; // the matrix drawn before the verdicts
    bool help = false;
    bool steps = false; // the pass written step by step before the verdicts
    bool version = false;
};

// Reads every argument. One that names no option is told on standard error,
// and changes nothing else: a script that passes it gets the same output.
Options readCommandLine(int argc, char *argv[]);

// Write the --help text or the version, and give the exit status.
int answerHelp();
int answerVersion();

// Asks with `prompt` and returns the answer, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. A person who
// typed a refused answer is told why and asked again; anywhere else, and at
// the end of input, the run ends here with status 1. Where the refused
// answer's line gave answers before it, those are taken back: the questions
// of this pass then return 0 unasked, and answersTakenBack() says so.
int askOrExit(std::string_view prompt, std::string_view entry, int highest);

// Whether the pass of questions just made took answers back, so that the
// questions must be asked again from the first: the answers that stand are
// then given again unasked, and the first taken back is asked.
bool answersTakenBack();

// Writes a verdict line.
void verdict(std::string_view text);

// Writes the verdict that scripts know without a line break: it gets one
// only on a terminal, where the shell prompt follows.
void verdictWithoutLineBreak(std::string_view text);

// Flushes what is written, restores the terminal and lets the medium end the
// run. Gives the exit status: `status`, or 1 when the output did not reach
// its reader.
int finish(int status = 0);
