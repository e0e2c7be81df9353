// A console that shows what is typed or pasted ahead only as the program
// reads it, a line at a time, and can drop it unseen: the Windows console,
// and the page. Every line is read after its prompt, and a refused answer
// drops what was typed ahead, as the line editor does at a Unix terminal.
// The two differ only in the platform's calls (system.h).
#include "reader.h"

namespace
{

class Console : public Medium
{
  public:
    void dropTypedAhead() override { dropTypedAheadInput(); }
    void end(int status) override { endConsoleRun(status); }
};

Console theConsole;

} // namespace

Medium &console = theConsole;
