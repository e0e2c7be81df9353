// Standard input as the dialogue meets it. It reaches the program in one of
// several ways, each a room of its own that knows its own rules: who shows
// the prompt, what "typed ahead" means there, what a refused answer drops.
// The plain way, a pipe or a file (piped.cpp), is what the others change.
// The build picks which rooms there are, and the system's file picks the
// room for the run (standardInput()).
#pragma once

#include "text.h"

#include <cstddef>
#include <string_view>

// Each room is one object for the whole run, made before main starts and
// never deleted: no room needs a virtual destructor or a guarded static.
class Input
{
  public:
    // A question is asked, or asked again after a refusal. Where a person
    // types at a screen, the room shows the prompt as it reads; anywhere
    // else it is written now: a script gets every prompt, in order, once per
    // question.
    void ask(std::string_view question);

    // Takes the next character, waiting for it if need be; false at the end
    // of input or when it cannot be read. `beforeAnswer`: no answer has
    // started yet, so a room that prompts before it waits may do so.
    bool take(char &c, bool beforeAnswer = false);

    // Drops what came after a refused answer, so that the person sees at
    // once what was wrong and answers again.
    virtual void dropAfterRefusal() {}

    // A person types the answers: a refused one is asked for again.
    virtual bool typed() const { return false; }

    bool unreadable() const { return failed; }

    // The run ends with `status`; a room may have something to do first.
    virtual void close(int) {}

  protected:
    // Refills what take() gives from: the next stretch of input, in
    // `bytes`, and its length; 0 at the end of input, below 0 when it cannot
    // be read. Plainly, a block of what standard input holds.
    virtual long refill(const char *&bytes, bool beforeAnswer);

    // refill() for a room that shows a line only as the program reads it, a
    // line at a time (the Windows console, a web page): at a screen the
    // prompt is written on a line of its own before the wait, and the line
    // read, shown by the room, ends there.
    long refillAfterPrompt(const char *&bytes, bool beforeAnswer);

    // Called with every character taken.
    virtual void taken(char) {}

    bool holds() const { return next < end; }

    // Drops what is held, the rest of a line longer than one read too: the
    // room has shown that line whole, so the cursor is at a line's start.
    void dropHeld();

    Prompt prompt; // of the question being asked

  private:
    // One read's worth: what a pipe gives at a time, and more than a line
    // that a person types.
    static constexpr std::size_t blockSize = 4096;
    char block[blockSize];
    const char *next = nullptr, *end = nullptr;
    bool ended = false, failed = false;
    bool lineUnfinished = false; // refillAfterPrompt() gave part of a line, not its end
};

// Standard input as this system gives it for the run.
Input &standardInput();

// The rooms that the system's file picks from, those that the build has;
// lineEditor() gives none where the build has no line editor or it cannot
// start.
Input &pipedInput();
Input &lineModeInput();
Input *lineEditor();
Input &consoleInput();

// Whether this build edits lines at a terminal, so that --help names the keys.
extern const bool terminalEditsLines;
