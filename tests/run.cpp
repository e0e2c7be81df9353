#include "run.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

std::string contents(FILE *file)
{
    std::string text;
    char buffer[4096];
    std::rewind(file);
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    if (windowsProgram())
        for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;)
            text.erase(at, 1);
    return text;
}

// In the child: puts `fd` in place of `target`, or gives up with status 127.
void place(int fd, int target)
{
    if (fd >= 0 && dup2(fd, target) < 0)
        _exit(127);
}

} // namespace

int pipeForChild(int ends[2])
{
    if (pipe(ends) != 0)
        return -1;
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    fcntl(ends[1], F_SETFD, FD_CLOEXEC);
    return 0;
}

std::string program()
{
    const char *other = std::getenv("DIAGONALA_PROGRAM");
    return other && *other ? other : DIAGONALA;
}

std::vector<std::string> command(const std::vector<std::string> &args)
{
    std::vector<std::string> words;
    if (const char *wrapper = std::getenv("DIAGONALA_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string word; split >> word;)
            words.push_back(word);
    }
    words.push_back(program());
    words.insert(words.end(), args.begin(), args.end());
    return words;
}

bool windowsProgram()
{
    const std::string path = program();
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

bool programEdits()
{
    const char *other = std::getenv("DIAGONALA_PROGRAM");
    if (other && *other) {
        const char *edits = std::getenv("DIAGONALA_EDITS");
        return edits && std::string(edits) == "yes";
    }
#ifdef DIAGONALA_LIBEDIT
    return true;
#else
    return false;
#endif
}

namespace
{

// Starts `words` with `input` piped in, as run() describes; with `ownGroup`
// in a process group of its own, which is ended with it, so that nothing it
// started (a traced program whose tracer was stopped) outlives the run.
Result start(std::vector<std::string> words, const std::string &input, Destination output,
             Source source, bool ownGroup)
{
    // The whole input is in the pipe before the program starts, as when a
    // script pipes a file in; it must fit in the pipe's buffer.
    int in[2];
    if (pipeForChild(in) != 0 || input.size() > 65536 ||
        write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("cannot pipe the input");
    close(in[1]);
    FILE *out = std::tmpfile(), *err = std::tmpfile();
    if (!out || !err)
        throw std::runtime_error("cannot make temporary files");

    Start how;
    how.words = std::move(words);
    how.ownGroup = ownGroup;
    how.alarm = 30;
    int gone[2] = {-1, -1};
    if (output == Destination::captured || output == Destination::withErrors)
        how.out = fileno(out);
    else if (output == Destination::full)
        how.out = open("/dev/full", O_WRONLY);
    else if (output == Destination::readerGone) {
        if (pipeForChild(gone) != 0 || close(gone[0]) != 0)
            throw std::runtime_error("cannot make a pipe");
        how.out = gone[1]; // SIGPIPE ends it, as a shell leaves the signal
    } else
        how.out = open("/dev/null", O_RDONLY);
    how.err = output == Destination::withErrors ? 1 : fileno(err);
    if (source == Source::piped)
        how.in = in[0];
    else if (source == Source::directory)
        how.in = open("/", O_RDONLY | O_DIRECTORY);
    else
        how.in = open("/dev/null", O_WRONLY);
    if (how.in < 0 || how.out < 0)
        throw std::runtime_error("cannot open the program's descriptors");

    pid_t pid = startProgram(how);
    if (pid < 0)
        throw std::runtime_error("cannot start the program");
    close(in[0]);
    if (how.in != in[0])
        close(how.in);
    if (how.out != fileno(out))
        close(how.out);
    int status = 0;
    if (ownGroup) {
        // strace outlives the alarm: the whole group is killed after as
        // long, so that a program that hangs under it fails (status 137).
        for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited++) {
            if (waited == 3000)
                kill(-pid, SIGKILL);
            usleep(10000);
        }
        kill(-pid, SIGKILL);
    } else if (waitpid(pid, &status, 0) != pid)
        throw std::runtime_error("cannot wait for the program");
    return {contents(out), contents(err), exitStatusOf(status)};
}

} // namespace

Result run(const std::string &input, Destination output, const std::vector<std::string> &args,
           Source source)
{
    return start(command(args), input, output, source, false);
}

Result runWithFaults(const std::string &input, const std::vector<std::string> &faults,
                     std::string *calls, Destination output)
{
    char path[] = "/tmp/diagonala-calls-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    close(fd);
    // strace leaves the program's exit status as it was, and dies of the
    // signal that ended it. LeakSanitizer cannot work under a tracer. With
    // addresses not randomised, a run makes the same calls every time (a
    // sanitizer reads its memory map in as many reads as the map is long),
    // so that a call counted in one run is the same call in the next.
    std::vector<std::string> words = {
        "env", "ASAN_OPTIONS=detect_leaks=0", "setarch", "-R", "strace", "-qq", "-o", path};
    for (const std::string &fault : faults)
        words.insert(words.end(), {"-e", fault});
    words.push_back(program());
    Result r = start(words, input, output, Source::piped, true);
    if (calls) {
        FILE *file = std::fopen(path, "r");
        *calls = file ? contents(file) : "";
    }
    unlink(path);
    return r;
}

std::string whyNoFaults()
{
    if (std::getenv("DIAGONALA_WRAPPER"))
        return "the program runs under another program, whose system calls strace would see";
    if (std::system("setarch -R strace -o /dev/null true >/dev/null 2>&1") != 0)
        return "strace or setarch is missing, or this system does not let them trace (ptrace) "
               "or keep addresses in place";
    return "";
}

pid_t startProgram(const Start &start)
{
    std::vector<std::string> words = start.words;
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (start.terminal >= 0) {
        if (setsid() < 0 || ioctl(start.terminal, TIOCSCTTY, 0) < 0)
            _exit(127);
    } else if (start.ownGroup)
        setpgid(0, 0);
    const int given[] = {start.in, start.out, start.err};
    for (int target = 0; target < 3; target++)
        place(given[target] >= 0 ? given[target] : start.terminal, target);
    if (start.terminal > 2)
        close(start.terminal);
    for (const auto &[name, value] : start.environment)
        if (value ? setenv(name.c_str(), value, 1) != 0 : unsetenv(name.c_str()) != 0)
            _exit(127);
    signal(SIGPIPE, SIG_DFL); // as a shell leaves it
    alarm(start.alarm);
    execvp(argv[0], argv.data());
    _exit(127);
}

int exitStatusOf(int waited)
{
    return WIFEXITED(waited) ? WEXITSTATUS(waited) : 128 + WTERMSIG(waited);
}
