// Standard input from a pipe or a file: read in blocks as it comes, every
// prompt written, and the run stopped at the first refused answer, since
// nobody is there to answer again.
#include "input.h"
#include "output.h"
#include "system.h"

void Input::ask(const std::string &question)
{
    prompt = question;
    if (!typed() || !output::terminal())
        output::prompt(question);
}

bool Input::take(char &c, bool betweenAnswers)
{
    if (next == end) {
        if (ended)
            return false;
        const char *bytes = nullptr;
        long got = more(bytes, betweenAnswers);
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
long Input::more(const char *&bytes, bool)
{
    if (!inputWaiting())
        output::flush();
    bytes = block;
    return readStandardInput(block, sizeof block);
}

long Input::moreAfterPrompt(const char *&bytes, bool betweenAnswers)
{
    // The rest of a line longer than one read is no new line: its prompt
    // stands in front of it already.
    if (betweenAnswers && !lineUnfinished && output::terminal()) {
        output::startLine();
        output::prompt(prompt);
    }
    long got = Input::more(bytes, betweenAnswers);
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

Input &pipedInput()
{
    static Input input;
    return input;
}
