// Standard input as the dialogue reads it: one reader for the whole run. It
// holds what was read, hands it out a character at a time, and decides when a
// prompt is written (Reader::promptDue) and what a refused answer drops.
// Where a person types, it reads through a medium (a line editor, a
// terminal's own line mode, the Windows console, the page); piped input has
// none.
#pragma once

#include "system.h"
#include "text.h"

#include <cstddef>
#include <string_view>

// What the reader asks of the medium where a person types. Each medium is one
// object for the whole run, made before main starts and never deleted, nor
// deleted through this class: it needs no virtual destructor.
class Medium
{
  public:
    // Shows the prompt in front of the line to be typed: written after what
    // the program wrote, on a line of its own (a line editor draws it).
    virtual void showPrompt(std::string_view prompt);

    // Reads the next line the person sends, or as much of it as `block`
    // holds (readSize), and points `bytes` at it. Gives the count, 0 at the
    // end of input, below 0 when it cannot be read.
    virtual long readLine(char *block, const char *&bytes);

    // Whether a prompt in front of the next line is wanted: not where the
    // terminal has shown lines typed ahead already (its own line mode).
    virtual bool promptWanted() const { return true; }

    // Drops, unseen, what was typed after what has been read, the rest of a
    // line longer than one read among it (the medium showed the line whole).
    // False where the medium keeps it, having shown it already.
    virtual bool dropTypedAhead() { return false; }

    // The run ends with `status`; a medium may have something to do first.
    virtual void endRun(int) {}

  protected:
    ~Medium() = default;
};

class Reader
{
  public:
    // Reads through `medium`, or plainly (a pipe, a file) when it is null.
    void start(Medium *medium) { this->medium = medium; }

    // A person types the answers: a refused one is asked for again.
    bool interactive() const { return medium != nullptr; }

    // A question is asked, or asked again after a refusal.
    void newQuestion(std::string_view prompt);

    // Takes the next character, waiting for it if need be (a prompt may be
    // due first); false at the end of input or when it cannot be read.
    bool take(char &c);

    bool unreadable() const { return failed; }

    // The line that the character taken last came from, where a person
    // types (a medium gives a line, or a part of one, a read), counted from
    // 0: answers of one typed line share it.
    std::size_t line() const { return lineOfBlock; }

    // Drops what came after a refused answer, so that the person sees at
    // once what was wrong and answers again.
    void dropAfterRefusal();

    void endRun(int status);

  private:
    bool promptDue(bool waiting) const;
    bool refill();

    Medium *medium = nullptr;
    Label question; // the prompt of the question being asked
    char block[readSize];
    const char *next = nullptr, *last = nullptr;
    char lastTaken = '\n';
    std::size_t linesRead = 0, lineOfBlock = 0; // whole lines read before the block, its line
    bool inputEnded = false, failed = false;
    bool lineCut = false; // the last read filled the block in the middle of a line
};

extern Reader standardInput;

// The medium of this run, started now (a line editor reads ~/.editrc), or
// null where standard input is no person's. Each platform picks it from
// those that the build has: startLineEditor() gives null where the build
// has no line editor or it cannot start.
Medium *startMedium();
Medium *startLineEditor();

// Whether this build edits lines at a terminal, so that --help names the keys.
extern const bool terminalEditsLines;
