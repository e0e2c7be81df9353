#include "output.h"

#include "system.h"

namespace output
{

namespace
{

const bool screen = isTerminal(1);

// What is written gathers here and goes out in one write when flushed, so
// that piped prompts cost one write before the read that may wait, not one a
// prompt; a block at most, as any buffer holds.
std::string held;
const std::size_t heldMost = 4096;
bool lost = false; // a write failed: what standard output got is not whole

bool midLine = false;    // text stands on the cursor's line
std::string shownPrompt; // the prompt that begins that line, if one does

void send()
{
    if (!lost && !held.empty())
        lost = !writeStandard(1, held.data(), held.size());
    held.clear();
}

} // namespace

bool terminal()
{
    return screen;
}

void write(const std::string &text)
{
    held += text;
    if (held.size() >= heldMost)
        send();
    midLine = text.back() != '\n';
    shownPrompt.clear();
}

void prompt(const std::string &text)
{
    write(text);
    shownPrompt = text;
}

bool showsPrompt(const std::string &text)
{
    return shownPrompt == text;
}

void startLine()
{
    if (screen && midLine)
        write("\n");
}

void endLine()
{
    if (midLine)
        write("\n");
}

void moved(bool toLineStart)
{
    midLine = !toLineStart;
    if (toLineStart)
        shownPrompt.clear();
}

// Standard error is not held: a message goes out at once, after all that
// standard output holds, so that the two read in order on one screen. A
// message that cannot be written has nowhere else to go.
void message(const std::string &line)
{
    send();
    writeStandard(2, line.data(), line.size());
    moved(true);
}

bool flush()
{
    send();
    return !lost;
}

} // namespace output
