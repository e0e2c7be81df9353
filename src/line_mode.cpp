// A terminal in its own line mode, without a line editor: the terminal echoes
// what is typed, and the program gets a line at a time. Lines typed or
// pasted ahead are on the screen already: they get no prompt in front of
// them, and a refused answer drops only the rest of its line.
#include "output.h"
#include "reader.h"

namespace
{

class LineMode : public Medium
{
  public:
    bool promptWanted() const override { return !inputWaiting(); }
};

LineMode lineMode;

} // namespace

// A person at a terminal gets the line editor where there is one and the
// output is a terminal too; otherwise the terminal's own line mode.
Medium *startMedium()
{
    if (!isTerminal(0))
        return nullptr;
    if (output::terminal())
        if (Medium *editor = startLineEditor())
            return editor;
    return &lineMode;
}
