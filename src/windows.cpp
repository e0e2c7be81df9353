// Windows. Whether more was typed ahead cannot be told, and need not be: the
// console shows it only when it is read.
#include "input.h"
#include "system.h"

#include <io.h>
#include <windows.h>

const bool terminalEditsLines = true; // the console's own keys edit and recall lines

// A console, not any character device: _isatty() takes NUL for one too.
bool isTerminal(int fd)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

long readStandardInput(char *bytes, std::size_t most) // CR LF arrives as LF
{
    return _read(0, bytes, static_cast<unsigned>(most));
}

bool inputWaiting()
{
    return false;
}

bool terminalTakesColour()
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
