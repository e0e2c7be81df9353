// A terminal in its own line mode, without a line editor: the terminal echoes
// what is typed, and the program gets a line at a time. At a screen a prompt
// is written only when the program is about to wait for the person, and again
// after an empty line, so that the rest of a typed row or a pasted matrix is
// taken without prompts for what is already there. With the output in a pipe
// or a file, a script gets every prompt.
#include "input.h"
#include "output.h"
#include "system.h"

namespace
{

class LineMode : public Input
{
  public:
    // The terminal has echoed everything typed: only the rest of the refused
    // line goes, and the program never waits for it.
    void dropAfterRefusal() override
    {
        char c;
        while (!lineEnded && (holds() || inputWaiting()) && take(c))
            ;
    }

    bool typed() const override { return true; }

  protected:
    long refill(const char *&bytes, bool beforeAnswer) override
    {
        if (beforeAnswer && output::terminal() && !output::showsPrompt(prompt) && !inputWaiting()) {
            output::startLine();
            output::prompt(prompt);
        }
        // The terminal has echoed the whole line it passes on, trailing
        // blanks and line break included, however much of it is taken.
        long got = Input::refill(bytes, beforeAnswer);
        if (got > 0)
            output::moved(bytes[got - 1] == '\n');
        return got;
    }

    void taken(char c) override { lineEnded = c == '\n'; }

  private:
    bool lineEnded = true;
};

LineMode lineMode;

} // namespace

Input &lineModeInput()
{
    return lineMode;
}
