#include "run.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    return text;
}

std::vector<std::string> command()
{
    std::vector<std::string> words;
    if (const char *wrapper = std::getenv("DIAGONALA_WRAPPER")) {
        std::istringstream split(wrapper);
        for (std::string word; split >> word;)
            words.push_back(word);
    }
    words.push_back(DIAGONALA);
    return words;
}

} // namespace

Result run(const std::string &input, Output output)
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

    std::vector<std::string> words = command();
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        if (output == Output::captured)
            dup2(fileno(out), 1);
        else if (output == Output::full)
            dup2(open("/dev/full", O_WRONLY), 1);
        else
            close(1);
        dup2(fileno(err), 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {contents(out), contents(err),
            WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}
