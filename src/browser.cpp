// A web page, where the program runs as WebAssembly and the page is its
// terminal (web/page.js): the page shows what the program writes and hands it
// each line a person sends. Like the Windows console, the page shows typed or
// pasted lines only as the program reads them, one at a time after its
// prompt, and can drop them unseen after a refused answer (Page below).
//
// Reading waits for the page while the program's code reads straight on:
// Asyncify unwinds the stack while the page waits and rewinds it once a line
// comes. After such a wait the browser does not get what main returns, and
// exit() would surface as an error thrown into the page, so the end is told
// to the page in Page::endRun(), where the run then waits for good: a run is
// over when the page drops it.
#include "reader.h"
#include "system.h"

#include <emscripten.h>

const bool terminalEditsLines = true; // the page's line edits and recalls

namespace
{

// The next line the person sent, at most `most` bytes of it, once there is
// one: its length, 0 at the end of input (Ctrl-D on an empty line).
EM_ASYNC_JS(long, pageLine, (char *bytes, long most), {
    const line = await Module.nextLine(most);
    if (!line)
        return 0;
    HEAPU8.set(line, bytes);
    return line.length;
});

// What the program writes goes straight to the page, a stretch at a time:
// no file system stands between them.
EM_JS(void, pageShows, (int fd, const char *bytes, long count),
      { Module.write(fd, HEAPU8.slice(bytes, bytes + count)); });

EM_JS(void, pageDropsTypedAhead, (), { Module.dropTypedAhead(); });

EM_JS(void, pageEndsRun, (int status), { Module.endRun(status); });

EM_ASYNC_JS(void, pageDropsTheRun, (), { await new Promise(function(){}); });

} // namespace

// The page is a terminal for standard input and output alike, and draws
// colours itself.
bool isTerminal(int)
{
    return true;
}

bool writeStandard(int fd, const char *bytes, std::size_t count)
{
    pageShows(fd, bytes, static_cast<long>(count));
    return true;
}

long readStandardInput(char *bytes, std::size_t most)
{
    return pageLine(bytes, static_cast<long>(most));
}

bool inputWaiting()
{
    return false;
}

const char *environmentVariable(const char *)
{
    return nullptr;
}

bool switchOnColour()
{
    return true;
}

void restoreTerminal() {}

namespace
{

// The page as the medium: like the Windows console, it shows typed or
// pasted lines only as the program reads them, and drops them unseen.
class Page : public Medium
{
  public:
    bool dropTypedAhead() override
    {
        pageDropsTypedAhead();
        return true;
    }

    void endRun(int status) override // never returns: the run waits for good
    {
        pageEndsRun(status);
        pageDropsTheRun();
        __builtin_unreachable();
    }
};

Page page;

} // namespace

Medium *startMedium()
{
    return &page;
}
