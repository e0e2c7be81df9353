// POSIX: Linux, the BSDs, macOS. A terminal can tell whether typed lines are
// already waiting.
#include "system.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

bool isTerminal(int fd)
{
    return isatty(fd) != 0;
}

// A write may be cut short (a pipe nearly full) or interrupted by a signal
// before it wrote anything: the rest is written on, nothing twice.
bool writeStandard(int fd, const char *bytes, std::size_t count)
{
    while (count > 0) {
        ssize_t put = write(fd, bytes, count);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

long readStandardInput(char *bytes, std::size_t most)
{
    ssize_t got;
    do
        got = read(STDIN_FILENO, bytes, most);
    while (got < 0 && errno == EINTR);
    return got;
}

// What can be read without waiting: data, or the end of a pipe whose writer
// has gone (POLLHUP alone on Linux). Not POLLNVAL, which macOS answers for
// every terminal, as its poll() does not support them.
bool inputWaiting()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & (POLLIN | POLLHUP)) != 0;
}

const char *environmentVariable(const char *name)
{
    return std::getenv(name);
}

bool switchOnColour()
{
    return true;
}

void restoreTerminal() {}
