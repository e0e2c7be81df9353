#include "reader.h"

#include "output.h"

Reader standardInput;

void Reader::newQuestion(std::string_view prompt)
{
    question = prompt;
    if (!through || !output::terminal())
        output::prompt(prompt);
}

bool Reader::take(char &c, bool beforeAnswer)
{
    if (next == last && (ended || !refill(beforeAnswer)))
        return false;
    c = lastTaken = *next++;
    lineEnds += c == '\n';
    return true;
}

namespace
{

// Prompts go out only when the read may wait, so that piped input costs one
// write, not one per prompt.
long readBlock(char *block)
{
    if (!inputWaiting())
        output::flush();
    return readStandardInput(block, blockSize);
}

} // namespace

long Medium::readLine(const char *prompt, char *block, const char *&bytes)
{
    if (prompt) {
        output::freshLineAtTerminal();
        output::prompt(prompt);
    }
    bytes = block;
    return readBlock(block);
}

// When a prompt is written. Piped, or with the output in a file, every
// prompt was written when its question was asked (newQuestion()). At a
// terminal the medium shows it in front of each answer to be typed, on a
// line of its own, but not where the cursor already stands after it (blanks
// were sent after it), where the read goes on with the rest of a line longer
// than one read, or where the terminal has echoed lines typed ahead.
bool Reader::refill(bool beforeAnswer)
{
    const bool due = through && beforeAnswer && output::terminal() && !lineCut &&
                     !output::showsPrompt(question) && !(through->echoesTyping && inputWaiting());
    const char *bytes = block;
    const long got = through ? through->readLine(due ? question.c_str() : nullptr, block, bytes)
                             : readBlock(block);
    if (got <= 0) {
        ended = true;
        failed = got < 0;
        if (due) // the end of input leaves the cursor after the prompt
            output::afterEcho(false);
        return false;
    }
    next = bytes;
    last = bytes + got;
    lineCut = got >= static_cast<long>(blockSize) && last[-1] != '\n';
    // The medium has shown the line it gave: typed, or drawn by an editor.
    if (through)
        output::afterEcho(last[-1] == '\n');
    return true;
}

void Reader::dropAfterRefusal()
{
    if (!through)
        return; // the run ends: nobody is there to answer again
    if (through->echoesTyping) {
        // All that was typed is on the screen: only the rest of the refused
        // line goes, and the program never waits for it.
        char c;
        while (lastTaken != '\n' && (next < last || inputWaiting()) && take(c))
            ;
        return;
    }
    next = last;
    if (lineCut) { // the medium showed that line whole
        lineCut = false;
        output::afterEcho(true);
    }
    through->dropTypedAhead();
}

void Reader::end(int status)
{
    if (through)
        through->end(status);
}
