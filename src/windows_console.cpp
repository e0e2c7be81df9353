// The Windows console, when standard input is one. The console is a line
// editor of its own: it shows text typed or pasted ahead only when the
// program reads it, a line at a time, and can drop it unseen. So every line
// is read after its prompt, and a refused answer drops what was typed ahead,
// as the line editor does at a Unix terminal.
//
// A console that holds this program alone was opened for it (a double-click
// in Explorer, a shortcut) and closes the moment it ends, verdicts and all:
// there the run waits for Enter before it ends.
#include "input.h"
#include "output.h"

#include <io.h>
#include <windows.h>

namespace
{

HANDLE console()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

// The exit status, also when Ctrl-C ends the wait; a failure until the run
// has told its own.
int leavingWith = 1;

BOOL WINAPI leaveQuietly(DWORD)
{
    ExitProcess(static_cast<UINT>(leavingWith));
}

class Console : public Input
{
  public:
    void dropAfterRefusal() override
    {
        dropHeld();
        FlushConsoleInputBuffer(console());
    }

    bool typed() const override { return true; }

    void close(int status) override
    {
        DWORD processes[2];
        if (!output::terminal() || GetConsoleProcessList(processes, 2) != 1)
            return;
        leavingWith = status;
        SetConsoleCtrlHandler(leaveQuietly, TRUE);
        FlushConsoleInputBuffer(console()); // only an Enter pressed now
        output::startLine();
        output::write("Apasati Enter pentru a inchide fereastra.");
        output::flush();
        char c;
        while (_read(0, &c, 1) == 1 && c != '\n')
            ; // whatever was typed before Enter
    }

  protected:
    long refill(const char *&bytes, bool beforeAnswer) override
    {
        return refillAfterPrompt(bytes, beforeAnswer);
    }
};

Console windowsConsole;

} // namespace

Input &consoleInput()
{
    return windowsConsole;
}
