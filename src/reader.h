// Standard input as the dialogue reads it: one reader for the whole run. It
// holds what was read, hands it out a character at a time, and decides when a
// prompt is written (Reader::refill) and what a refused answer drops. Where a
// person types, it reads through a medium (a line editor, a terminal's own
// line mode, a console); piped input has none.
#pragma once

#include "system.h"
#include "text.h"

#include <cstddef>
#include <string_view>

// What the reader asks of the medium where a person types. Each medium is one
// object for the whole run, made before main starts and never deleted: none
// needs a virtual destructor or a guarded static.
class Medium
{
  public:
    // The terminal shows what is typed as it is typed (its own line mode):
    // lines typed ahead are on the screen already, so they get no prompt, and
    // a refused answer drops only the rest of its line.
    constexpr explicit Medium(bool echoesTyping = false) : echoesTyping(echoesTyping) {}
    const bool echoesTyping;

    // Reads the next line the person sends, or as much of it as `block`
    // holds (blockSize), and points `bytes` at it; shows `prompt` in front
    // of it unless it is null (written here; a line editor draws it). Gives the
    // count, 0 at the end of input, below 0 when it cannot be read.
    virtual long readLine(const char *prompt, char *block, const char *&bytes);

    // Drops, unseen, what was typed ahead and not read yet.
    virtual void dropTypedAhead() {}

    // The run ends with `status`; a medium may have something to do first.
    virtual void end(int) {}
};

class Reader
{
  public:
    // Reads through `medium`, or plainly (a pipe, a file) when it is null.
    void start(Medium *medium) { through = medium; }

    // A person types the answers: a refused one is asked for again.
    bool interactive() const { return through != nullptr; }

    // A question is asked, or asked again after a refusal. Where its output
    // is not a terminal, its prompt is written now: a script gets every
    // prompt, in order, once per question. At a terminal, refill() shows it.
    void newQuestion(std::string_view prompt);

    // Takes the next character, waiting for it if need be; false at the end
    // of input or when it cannot be read. `beforeAnswer`: no answer has
    // started yet, so a prompt may be due before the wait.
    bool take(char &c, bool beforeAnswer = false);

    bool unreadable() const { return failed; }

    // The line that the character taken last came from, counted from 0 by
    // the line ends taken before it: answers of one typed line share it.
    std::size_t line() const { return lineEnds - (lastTaken == '\n'); }

    // Drops what came after a refused answer, so that the person sees at
    // once what was wrong and answers again.
    void dropAfterRefusal();

    void end(int status);

  private:
    bool refill(bool beforeAnswer);

    Medium *through = nullptr;
    Label question; // the prompt of the question being asked
    char block[blockSize];
    const char *next = nullptr, *last = nullptr;
    char lastTaken = '\n';
    std::size_t lineEnds = 0; // taken so far
    bool ended = false, failed = false;
    bool lineCut = false; // the last read filled the block in the middle of a line
};

extern Reader standardInput;

// The medium of this run, started now (a line editor reads ~/.editrc), or
// null where standard input is no person's. The platform's file picks it
// from those that the build has: startLineEditor() gives null where the
// build has no line editor or it cannot start.
Medium *startMedium();
Medium *startLineEditor();
extern Medium lineMode;
extern Medium &console;

// Whether this build edits lines at a terminal, so that --help names the keys.
extern const bool terminalEditsLines;
