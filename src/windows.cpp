// Windows, and its console as the medium where a person types. Whether more
// was typed ahead cannot be told, and need not be: the console shows it only
// when it is read.
#include "output.h"
#include "reader.h"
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

namespace
{

DWORD modeBeforeColour;
bool colourSwitchedOn = false;

// The exit status, also when Ctrl-C ends the wait for Enter.
int endingStatus;

BOOL WINAPI endQuietly(DWORD)
{
    ExitProcess(static_cast<UINT>(endingStatus));
}

} // namespace

bool switchOnColour()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    colourSwitchedOn = GetConsoleMode(out, &modeBeforeColour) &&
                       SetConsoleMode(out, modeBeforeColour | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    return colourSwitchedOn;
}

void restoreTerminal()
{
    if (colourSwitchedOn)
        SetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), modeBeforeColour);
}

namespace
{

// The Windows console, a line editor of its own: it shows typed or pasted
// lines only as the program reads them, one at a time after its prompt, and
// drops them unseen after a refused answer, as the line editor does at a
// Unix terminal.
class Console : public Medium
{
  public:
    bool dropTypedAhead() override
    {
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        return true;
    }

    // A console that holds this program alone was opened for it (a
    // double-click in Explorer, a shortcut) and closes the moment it ends,
    // verdicts and all: there the run waits for Enter before it ends.
    void endRun(int status) override
    {
        DWORD processes[2];
        if (!output::terminal() || GetConsoleProcessList(processes, 2) != 1)
            return;
        endingStatus = status;
        SetConsoleCtrlHandler(endQuietly, TRUE);
        dropTypedAhead(); // only an Enter pressed now
        output::freshLineAtTerminal();
        output::write("Apasati Enter pentru a inchide fereastra.");
        output::flush();
        char c;
        while (_read(0, &c, 1) == 1 && c != '\n')
            ; // whatever was typed before Enter
    }
};

Console console;

} // namespace

Medium *startMedium()
{
    return isTerminal(0) ? &console : nullptr;
}
