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
// prompt; a block at most, as any buffer holds.
constexpr std::size_t heldMost = 4096;
char held[heldMost];
std::size_t heldCount = 0;
bool lost = false; // a write failed: what standard output got is not whole

bool midLine = false; // text stands on the cursor's line
Prompt shownPrompt;   // the prompt that begins that line, if one does

void send()
{
    if (!lost && heldCount > 0)
        lost = !writeStandard(1, held, heldCount);
    heldCount = 0;
}

void hold(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), heldMost - heldCount);
        std::memcpy(held + heldCount, text.data(), part);
        heldCount += part;
        text.remove_prefix(part);
        if (heldCount == heldMost)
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
    hold(text);
    midLine = text.back() != '\n';
    shownPrompt = "";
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
        shownPrompt = text;
}

bool showsPrompt(std::string_view text)
{
    return std::string_view(shownPrompt) == text;
}

void startLine()
{
    if (toTerminal && midLine)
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
        shownPrompt = "";
}

// Standard error is not held: a message goes out at once, after all that
// standard output holds, so that the two read in order on one screen. A
// message that cannot be written has nowhere else to go.
void message(std::string_view line)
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
