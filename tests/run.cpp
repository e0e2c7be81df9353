#include "run.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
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

// In the child: puts `fd` in place of `target`, or gives up with status 127,
// which no test expects.
void place(int fd, int target)
{
    if (fd < 0 || dup2(fd, target) < 0)
        _exit(127);
}

} // namespace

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
Result start(std::vector<std::string> words, const std::string &input, Output output, Input source,
             bool ownGroup)
{
    // The whole input is in the pipe before the program starts, as when a
    // script pipes a file in; it must fit in the pipe's buffer.
    int in[2];
    if (pipe(in) != 0 || input.size() > 65536 ||
        write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        throw std::runtime_error("cannot pipe the input");
    close(in[1]);
    FILE *out = std::tmpfile(), *err = std::tmpfile();
    if (!out || !err)
        throw std::runtime_error("cannot make temporary files");

    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the program");
    if (pid == 0) {
        if (ownGroup)
            setpgid(0, 0);
        if (output == Output::captured || output == Output::withErrors)
            place(fileno(out), 1);
        else if (output == Output::full)
            place(open("/dev/full", O_WRONLY), 1);
        else if (output == Output::readerGone) {
            int gone[2];
            if (pipe(gone) != 0 || close(gone[0]) != 0)
                _exit(127);
            place(gone[1], 1);
            signal(SIGPIPE, SIG_DFL); // as a shell leaves it
        } else
            place(open("/dev/null", O_RDONLY), 1);
        place(output == Output::withErrors ? 1 : fileno(err), 2);
        if (source == Input::piped)
            place(in[0], 0);
        else if (source == Input::directory)
            place(open("/", O_RDONLY | O_DIRECTORY), 0);
        else
            place(open("/dev/null", O_WRONLY), 0);
        alarm(30); // lasts through exec
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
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
    return {contents(out), contents(err),
            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

} // namespace

Result run(const std::string &input, Output output, const std::vector<std::string> &args,
           Input source)
{
    return start(command(args), input, output, source, false);
}

Result runWithFaults(const std::string &input, const std::vector<std::string> &faults,
                     std::string *calls, Output output)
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
    Result r = start(words, input, output, Input::piped, true);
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
