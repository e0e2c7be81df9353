// For the tests: the rules of the Windows console and the page at a Unix
// terminal, in a build that reads a few bytes at a time (cmake/Tests.cmake):
// every line is read after its prompt, and what was typed ahead of a refused
// line is dropped, unseen. Lines longer than one read then show whether the
// reader keeps a line whole: no prompt in the middle of it.
#include "reader.h"

#include <termios.h>
#include <unistd.h>

const bool terminalEditsLines = false;

namespace
{

class ConsoleLike : public Medium
{
  public:
    bool dropTypedAhead() override
    {
        tcflush(STDIN_FILENO, TCIFLUSH);
        return true;
    }
};

ConsoleLike consoleLike;

} // namespace

Medium *startMedium()
{
    return isTerminal(0) ? &consoleLike : nullptr;
}

Medium *startLineEditor()
{
    return nullptr;
}
