// POSIX: Linux, the BSDs, macOS, by POSIX calls alone. A run is a session
// of its own, so that ending its process group ends whatever it started.
#include "process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// The steady clock keeps limits right when the system's time is changed during a run.
double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The result borrows from `words`, which must stay alive and unchanged while it is used. The null
// at the end is how exec finds the end of the list.
std::vector<char *> pointers(const std::vector<std::string> &words)
{
    std::vector<char *> all;
    for (const std::string &word : words)
        all.push_back(const_cast<char *>(word.c_str()));
    all.push_back(nullptr);
    return all;
}

// The child's side, after fork: only async-signal-safe calls until exec.
[[noreturn]] void becomeChild(char *const *argv, char *const *environment, int in, int out, int err,
                              const char *folder, const Limits *limits)
{
    if (limits) {
        // Makes the child's pid its group's id as well, which is what lets the parent signal the
        // group as -pid.
        setsid();
        // The limit holds for each process by itself, and those the program starts inherit it.
        rlimit memory{limits->memoryBytes, limits->memoryBytes};
        setrlimit(RLIMIT_AS, &memory);
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
    if (folder && chdir(folder) != 0)
        _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Among these are the child's copies of the pipes. With its copy of the input's writing end
    // open, it would wait for an end of input that never comes.
    for (int fd = 3; fd < 1024; fd++)
        close(fd);
    // An ignored signal stays ignored through exec, so what preparePlatform set for the judge is
    // undone for the program.
    signal(SIGPIPE, SIG_DFL);
    // execve does not search the PATH, and the working folder has already changed, so a limited
    // run needs an absolute program path. Tools are searched for and keep the judge's environment.
    if (environment)
        execve(argv[0], argv, environment);
    else
        execvp(argv[0], argv);
    // The parent has counted the run as started once fork succeeded, so a failed exec shows only
    // as status 127.
    _exit(127);
}

// Null `limits` means a tool: no time or output limit, no folder of its own and no separate
// process group.
Outcome run(const std::vector<std::string> &words, const std::string &input, const Limits *limits,
            bool withErrors)
{
    Outcome outcome;
    std::string folder;
    if (limits) {
        folder = newTemporaryFolder();
        if (folder.empty())
            return outcome;
    }
    int in[2], out[2];
    if (pipe(in) != 0)
        return outcome;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return outcome;
    }
    const int nowhere = open("/dev/null", O_WRONLY);
    std::vector<char *> argv = pointers(words);
    const std::vector<std::string> path = {"PATH=/usr/local/bin:/usr/bin:/bin"};
    std::vector<char *> environment = pointers(path);
    const auto start = Clock::now();
    const pid_t pid = fork();
    // The argument and environment lists are built before the fork, since allocating memory in the
    // child is not async-signal-safe.
    if (pid == 0)
        becomeChild(argv.data(), limits ? environment.data() : nullptr, in[0], out[1],
                    withErrors ? out[1] : nowhere, limits ? folder.c_str() : nullptr, limits);
    close(in[0]);
    // While the judge held this end open, reading the output would never reach its end.
    close(out[1]);
    close(nowhere);
    if (pid < 0) {
        close(in[1]);
        close(out[0]);
        return outcome;
    }
    outcome.started = true;
    // A program that writes much before it reads would fill its output pipe while a blocking write
    // here filled its input pipe, and both would wait forever.
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    std::size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    const std::size_t most = limits ? limits->outputBytes : static_cast<std::size_t>(-1);
    bool exited = false, endOfOutput = false;
    int waited = 0;
    // Ends the run's whole process group, its own first process included.
    auto endAll = [&] {
        // A tool shares the judge's own process group, so only its pid may be signalled.
        if (limits)
            kill(-pid, SIGKILL);
        else
            kill(pid, SIGKILL);
    };
    // Until its output has ended and it has exited: one that closes its
    // output early is still given its input and waited for, within the limit.
    while (!endOfOutput || !exited) {
        if (!exited) {
            // With WNOHANG the call also succeeds while the child still runs, leaving si_pid at
            // the 0 set here; hence the comparison with pid.
            siginfo_t info{};
            // Looked at without reaping it, so that its group is still its own.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid) {
                exited = true;
                if (limits)
                    kill(-pid, SIGKILL); // what it started, still running
            }
        }
        if (limits && !exited && since(start) > limits->seconds) {
            outcome.timedOut = true;
            endAll();
        }
        // poll skips a negative descriptor. The wait of 10 ms brings the loop back to the exit and
        // time checks even when nothing moves.
        pollfd fds[2] = {{endOfOutput ? -1 : out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        poll(fds, in[1] >= 0 ? 2 : 1, 10);
        // A hang-up can leave bytes in the pipe, so reading goes on until read returns 0.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char block[65536];
            const ssize_t got = read(out[0], block, sizeof block);
            if (got > 0) {
                outcome.out.append(block, static_cast<std::size_t>(got));
                // Exactly `most` bytes are still allowed; one more is cut off and ends the run.
                if (outcome.out.size() > most) {
                    outcome.out.resize(most);
                    outcome.outputTooLarge = true;
                    endAll();
                }
            } else if (got == 0 || errno != EINTR) {
                endOfOutput = true;
            }
        }
        if (in[1] >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t put = write(in[1], input.data() + written, input.size() - written);
            if (put > 0)
                written += static_cast<std::size_t>(put);
            // A program that closed its input early gives EPIPE, which only stops the feeding.
            // EAGAIN means the pipe is full, and the rest is tried on a later pass.
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(in[1]);
                in[1] = -1;
            }
        }
        // Output that stays open after the end (held by what it started in
        // another session) is not waited for past the limit.
        if (exited && limits && since(start) > limits->seconds + 1)
            break;
    }
    if (in[1] >= 0)
        close(in[1]);
    close(out[0]);
    if (!exited)
        endAll();
    // The exit status is collected only here, since the look above left the child unreaped.
    waitpid(pid, &waited, 0);
    if (limits)
        kill(-pid, SIGKILL);
    outcome.seconds = since(start);
    // The judge's own SIGKILL at a limit also ends the program by a signal, so that case does not
    // count as a crash.
    if (WIFEXITED(waited))
        outcome.status = WEXITSTATUS(waited);
    else if (WIFSIGNALED(waited))
        outcome.crashed = !outcome.timedOut && !outcome.outputTooLarge;
    if (limits) {
        std::error_code ignored;
        // A program may have taken away the rights on its own folder, without which its contents
        // could not be removed.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    return outcome;
}

} // namespace

Outcome runUntrusted(const std::vector<std::string> &words, const std::string &input,
                     const Limits &limits)
{
    return run(words, input, &limits, false);
}

Outcome runTool(const std::vector<std::string> &words, const std::string &input, bool withErrors)
{
    return run(words, input, nullptr, withErrors);
}

std::string programFolder(const char *argv0)
{
    std::string path = argv0;
    // Without a slash the shell found the program through the PATH, so the same search is
    // repeated. An empty entry means the current folder: "/a::/b" gives "/a", "." and "/b".
    if (path.find('/') == std::string::npos) {
        const char *paths = std::getenv("PATH");
        std::string all = paths ? paths : "";
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t end = std::min(all.find(':', at), all.size());
            const std::string folder = end > at ? all.substr(at, end - at) : ".";
            if (access((folder + "/" + path).c_str(), X_OK) == 0)
                return folder;
            at = end + 1;
        }
        return ".";
    }
    // "./diagonala-judge" gives "."; a program in the root gives "", to which main adds the slash.
    return path.substr(0, path.rfind('/'));
}

std::string referenceName()
{
    return "diagonala";
}

// An earlier name wins wherever on the PATH it stands. The bare name is enough, because execvp
// searches again.
std::string onPath(const std::vector<std::string> &names)
{
    const char *paths = std::getenv("PATH");
    const std::string all = paths ? paths : "";
    for (const std::string &name : names)
        for (std::size_t at = 0; at <= all.size();) {
            const std::size_t end = std::min(all.find(':', at), all.size());
            const std::string folder = end > at ? all.substr(at, end - at) : ".";
            if (access((folder + "/" + name).c_str(), X_OK) == 0)
                return name;
            at = end + 1;
        }
    return "";
}

std::vector<std::string> compilerNames()
{
    return {"c++", "g++", "clang++"};
}

std::vector<std::string> compilerFlags()
{
    return {};
}

std::string executableName(const std::string &stem)
{
    return stem;
}

std::string newTemporaryFolder()
{
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/diagonala-judge-XXXXXX";
    // mkdtemp writes the name it chose over the X's in `pattern` and creates the folder for its
    // owner alone.
    return mkdtemp(pattern.data()) ? pattern : "";
}

bool switchOnColour()
{
    return isatty(STDOUT_FILENO) != 0;
}

void preparePlatform()
{
    signal(SIGPIPE, SIG_IGN);
}
