#include "output.h"

#include "system.h"
#include "text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace output
{

namespace
{

const bool toTerminal = isTerminal(1);

// What is written gathers here and goes out in one write when flushed, so
// that piped prompts cost one write before the read that may wait, not one a
// prompt; a block at most.
char buffered[blockSize];
std::size_t bufferedCount = 0;
bool failed = false; // a write failed: what standard output got is not whole

bool midLine = false;     // text stands on the cursor's line
Label promptBeforeCursor; // the prompt that begins that line, if one does

void send()
{
    if (!failed && bufferedCount > 0)
        failed = !writeStandard(1, buffered, bufferedCount);
    bufferedCount = 0;
}

void buffer(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), blockSize - bufferedCount);
        std::memcpy(buffered + bufferedCount, text.data(), part);
        bufferedCount += part;
        text.remove_prefix(part);
        if (bufferedCount == blockSize)
            send();
    }
}

} // namespace

bool terminal()
{
    return toTerminal;
}

void write(std::string_view text)
{
    if (text.empty())
        return;
    buffer(text);
    midLine = text.back() != '\n';
    promptBeforeCursor = "";
}

void write(int number)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void write(std::string_view text, int number)
{
    for (std::size_t gap; (gap = text.find("{}")) != std::string_view::npos;) {
        write(std::string_view(text.data(), gap));
        write(number);
        text.remove_prefix(gap + 2);
    }
    write(text);
}

void prompt(std::string_view text)
{
    write(text);
    if (toTerminal) // where nobody sees the cursor, nothing asks what it follows
        promptBeforeCursor = text;
}

bool showsPrompt(std::string_view text)
{
    return std::string_view(promptBeforeCursor) == text;
}

void freshLineAtTerminal()
{
    if (toTerminal && midLine)
        write("\n");
}

void freshLine()
{
    if (midLine)
        write("\n");
}

void afterEcho(bool atLineStart)
{
    if (!toTerminal) // an echo moves the cursor of the terminal, not of a pipe
        return;
    midLine = !atLineStart;
    if (atLineStart)
        promptBeforeCursor = "";
}

// Standard error is not buffered: a message goes out at once, after all that
// standard output has buffered, so that the two read in order on one screen. A
// message that cannot be written has nowhere else to go.
void message(std::string_view line)
{
    send();
    writeStandard(2, line.data(), line.size());
    afterEcho(true);
}

bool flush()
{
    send();
    return !failed;
}

} // namespace output
