// Standard output and standard error: all that the program writes goes
// through here to the system's one write (system.h). When standard output is
// a terminal, it also knows where the cursor stands, so that a prompt or a
// message can start a line of its own there and the reader can tell whether
// the cursor stands right after a prompt. Output that a script reads never
// gets a byte more.
#pragma once

#include <string_view>

namespace output
{

// Whether standard output is a terminal, where a person reads it.
bool terminal();

void write(std::string_view text);

// Writes `number` in plain decimal.
void write(int number);

// Writes `text` with `number` in plain decimal in place of every "{}".
void write(std::string_view text, int number);

// Writes a prompt, remembered as the one in front of the cursor.
void prompt(std::string_view text);

// Whether the cursor stands right after `text`, written as a prompt.
bool showsPrompt(std::string_view text);

// At a terminal, moves to the start of a line unless the cursor is there.
void freshLineAtTerminal();

// Ends the line that text stands on, wherever standard output goes.
void freshLine();

// The terminal echoed typed text, or a line editor drew a line: the cursor
// is at a line's start or not.
void afterEcho(bool atLineStart);

// Writes a line on standard error, after what standard output holds; it
// shows on the same terminal, so the cursor is then at a line's start.
void message(std::string_view line);

// Flushes, and tells whether everything written so far reached standard output.
bool flush();

} // namespace output
