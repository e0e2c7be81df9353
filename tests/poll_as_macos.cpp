// Preloaded into the program, makes poll() answer as macOS's does: it does
// not support terminal devices and answers POLLNVAL for one at once, with
// nothing to read. Other descriptors are polled as ever.
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

extern "C" int poll(pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd *, nfds_t, int);
    static const Poll systemPoll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    int ready = 0;
    for (nfds_t i = 0; i < count; i++)
        if (isatty(fds[i].fd)) {
            fds[i].revents = POLLNVAL;
            ready++;
        } else if (systemPoll(&fds[i], 1, ready > 0 ? 0 : timeout) > 0)
            ready++;
    return ready;
}
