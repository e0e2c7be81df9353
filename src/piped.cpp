// What every room shares (input.h), and the plain way that the others
// change: standard input from a pipe or a file, read in blocks as it comes,
// every prompt written, and the run stopped at the first refused answer,
// since nobody is there to answer again.
#include "input.h"
#include "output.h"
#include "system.h"

void Input::ask(std::string_view question)
{
    if (!typed() || !output::terminal())
        output::prompt(question);
    if (typed()) // only a room where a person types shows it again
        prompt = question;
}

bool Input::take(char &c, bool beforeAnswer)
{
    if (next == end) {
        if (ended)
            return false;
        const char *bytes = nullptr;
        long got = refill(bytes, beforeAnswer);
        if (got <= 0) {
            ended = true;
            failed = got < 0;
            return false;
        }
        next = bytes;
        end = bytes + got;
    }
    c = *next++;
    taken(c);
    return true;
}

// The prompts are flushed only when the read may wait, so that piped input
// costs one write, not one per prompt.
long Input::refill(const char *&bytes, bool)
{
    if (!inputWaiting())
        output::flush();
    bytes = block;
    return readStandardInput(block, sizeof block);
}

long Input::refillAfterPrompt(const char *&bytes, bool beforeAnswer)
{
    // The rest of a line longer than one read is no new line: its prompt
    // stands in front of it already.
    if (beforeAnswer && !lineUnfinished && output::terminal()) {
        output::startLine();
        output::prompt(prompt);
    }
    long got = Input::refill(bytes, beforeAnswer);
    lineUnfinished = got > 0 && bytes[got - 1] != '\n';
    output::moved(got > 0 && !lineUnfinished);
    return got;
}

void Input::dropHeld()
{
    next = end;
    if (lineUnfinished) {
        lineUnfinished = false;
        output::moved(true);
    }
}

namespace
{
Input piped;
}

Input &pipedInput()
{
    return piped;
}
