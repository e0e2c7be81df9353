#include "reader.h"

#include "output.h"

Reader standardInput;

namespace
{

// Every prompt that the program writes itself is written here, remembered as
// the one in front of the cursor (a line editor draws its own).
void writePrompt(std::string_view prompt)
{
    output::prompt(prompt);
}

// Prompts go out only when the read may wait, so that piped input costs one
// write, not one per prompt.
long readBlock(char *block)
{
    if (!inputWaiting())
        output::flush();
    return readStandardInput(block, readSize);
}

} // namespace

void Medium::showPrompt(std::string_view prompt)
{
    output::freshLineAtTerminal();
    writePrompt(prompt);
}

long Medium::readLine(char *block, const char *&bytes)
{
    bytes = block;
    return readBlock(block);
}

// When a prompt is written, the one rule. Piped, or with the output in a
// file, when its question is asked (`waiting` false), before any read: a
// script gets every prompt, in order, once per question, and a whole piped
// run is one write. At a terminal, when the read for an answer is about to
// wait (`waiting`): the medium shows it in front of the line to be typed,
// but not where the cursor already stands after it (blanks, or the start
// of an answer, were sent after it without Enter), where the read goes on
// with the rest of a line longer than one read, or where the medium wants
// none (lines typed ahead already shown).
bool Reader::promptDue(bool waiting) const
{
    if (!medium || !output::terminal())
        return !waiting;
    return waiting && !lineCut && !output::showsPrompt(question) && medium->promptWanted();
}

void Reader::newQuestion(std::string_view prompt)
{
    question = prompt;
    if (promptDue(false))
        writePrompt(prompt);
}

bool Reader::take(char &c)
{
    if (next == last && (inputEnded || !refill()))
        return false;
    c = lastTaken = *next++;
    return true;
}

bool Reader::refill()
{
    const bool due = promptDue(true);
    if (due)
        medium->showPrompt(question);
    const char *bytes = block;
    const long got = medium ? medium->readLine(block, bytes) : readBlock(block);
    if (got <= 0) {
        inputEnded = true;
        failed = got < 0;
        if (due) // the end of input leaves the cursor after the prompt
            output::afterEcho(false);
        return false;
    }
    next = bytes;
    last = bytes + got;
    lineCut = got >= static_cast<long>(readSize) && last[-1] != '\n';
    lineOfBlock = linesRead;
    linesRead += last[-1] == '\n';
    // The medium has shown the line it gave: typed, or drawn by an editor.
    if (medium)
        output::afterEcho(last[-1] == '\n');
    return true;
}

// The rest of the refused line goes, as far as it has come: the program
// never waits for more of it. What came after that line goes too, unless the
// medium has shown it already.
void Reader::dropAfterRefusal()
{
    if (!medium)
        return; // the run ends: nobody is there to answer again
    char c;
    while (lastTaken != '\n' && (next < last || inputWaiting()) && take(c))
        ;
    if (medium->dropTypedAhead() && lineCut) { // the medium showed that line whole
        lineCut = false;
        output::afterEcho(true);
    }
}

void Reader::endRun(int status)
{
    if (medium)
        medium->endRun(status);
}
