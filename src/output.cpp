#include "output.h"

#include "system.h"

#include <iostream>

namespace output
{

namespace
{

// Only std::cout writes standard output, so it need not keep in step with C's
// stdio: prompts gather in its buffer, which goes out before input may wait.
[[maybe_unused]] const bool unsynced = (std::ios::sync_with_stdio(false), true);
const bool screen = isTerminal(1);

bool midLine = false;    // text stands on the cursor's line
std::string shownPrompt; // the prompt that begins that line, if one does

} // namespace

bool terminal()
{
    return screen;
}

void write(const std::string &text)
{
    std::cout << text;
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

bool flush()
{
    return static_cast<bool>(std::cout.flush());
}

} // namespace output
