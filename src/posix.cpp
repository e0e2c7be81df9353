// POSIX: Linux, the BSDs, macOS. A terminal can tell whether typed lines are
// already waiting.
#include "input.h"
#include "output.h"
#include "system.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

bool isTerminal(int fd)
{
    return isatty(fd) != 0;
}

long readStandardInput(char *bytes, std::size_t most)
{
    ssize_t got;
    do
        got = read(STDIN_FILENO, bytes, most);
    while (got < 0 && errno == EINTR);
    return got;
}

bool inputWaiting()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
}

bool terminalTakesColour()
{
    return true;
}

// A person at a terminal gets the line editor where there is one and the
// output is a terminal too; otherwise the terminal's own line mode.
Input &standardInput()
{
    if (!isTerminal(0))
        return pipedInput();
    if (output::terminal())
        if (Input *editor = lineEditor())
            return *editor;
    return lineModeInput();
}
