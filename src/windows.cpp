// Windows. Whether more was typed ahead cannot be told, and need not be: the
// console shows it only when it is read.
#include "input.h"
#include "system.h"

#include <cstdlib>
#include <io.h>
#include <windows.h>

const bool terminalEditsLines = true; // the console's own keys edit and recall lines

// A console, not any character device: _isatty() takes NUL for one too.
bool isTerminal(int fd)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

// In text mode, as the C runtime opens the standard descriptors, LF goes out
// as CR LF; the count is of the bytes given.
bool writeStandard(int fd, const char *bytes, std::size_t count)
{
    // _write takes an unsigned count and returns an int: a write is kept
    // well below both.
    constexpr std::size_t largestWrite = 65536;
    while (count > 0) {
        const unsigned most = static_cast<unsigned>(count < largestWrite ? count : largestWrite);
        int put = _write(fd, bytes, most);
        if (put <= 0)
            return false;
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

long readStandardInput(char *bytes, std::size_t most) // CR LF arrives as LF
{
    return _read(0, bytes, static_cast<unsigned>(most));
}

bool inputWaiting()
{
    return false;
}

const char *environmentVariable(const char *name)
{
    return std::getenv(name);
}

bool turnOnColour()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode;
    return GetConsoleMode(out, &mode) &&
           SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

Input &standardInput()
{
    return isTerminal(0) ? consoleInput() : pipedInput();
}
