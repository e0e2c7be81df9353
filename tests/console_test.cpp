// The program as a person at a terminal meets it: driven through a real
// pseudo-terminal, which echoes what is typed. Every wait is bounded, so a
// program that hangs fails its test instead of blocking the run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);

// Something typed, and what the terminal shows after it: the echo of the typing
// and the program's answer, with the terminal's CR LF line ends shown as LF.
struct Step {
    std::string typed, shown;
};

struct Session {
    const char *name;
    std::vector<Step> steps;
    int status;
};

void PrintTo(const Session &s, std::ostream *os)
{
    *os << s.name;
}

// A running program and its two ends: where it is typed to, and where what it
// writes is read from (the same descriptor for a terminal).
class Dialogue : public testing::Test
{
  protected:
    void startInTerminal()
    {
        pid = forkpty(&typing, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0)
            exec();
        reading = typing;
    }

    void startWithPipes()
    {
        int in[2], out[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            exec();
        }
        close(in[0]);
        close(out[1]);
        typing = in[1];
        reading = out[0];
    }

    void TearDown() override
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(typing);
        if (reading != typing)
            close(reading);
    }

    bool type(const std::string &keys)
    {
        return write(typing, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }

    // Reads what the program shows until it is `expected` (false once it
    // cannot become so, the program has gone, or patience runs out).
    bool showsExactly(const std::string &expected)
    {
        auto deadline = Clock::now() + patience;
        while (screen != expected) {
            if (expected.compare(0, screen.size(), screen) != 0)
                return false;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd p{reading, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[4096];
            ssize_t got = read(reading, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            for (ssize_t at = 0; at < got; at++)
                if (buffer[at] != '\r')
                    screen += buffer[at];
        }
        return true;
    }

    // Waits for the program to end and gives its exit status (-1 on timeout).
    int exitStatus()
    {
        auto deadline = Clock::now() + patience;
        int status;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline)
                return -1;
            usleep(10000);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string screen;

  private:
    [[noreturn]] static void exec()
    {
        execl(DIAGONALA, "diagonala", static_cast<char *>(nullptr));
        _exit(127);
    }

    pid_t pid = -1;
    int typing = -1, reading = -1;
};

// A script that answers each prompt only once it has seen it must see it:
// the program never waits on its input with a prompt still unwritten.
TEST_F(Dialogue, ScriptThatWaitsForEachPromptGetsIt)
{
    startWithPipes();
    std::string expected = "Matricea patratica de ordin ";
    ASSERT_TRUE(showsExactly(expected)) << screen;
    const std::pair<const char *, const char *> answers[] = {
        {"2\n", "a[1][1]="},
        {"1\n", "a[1][2]="},
        {"1\n", "a[2][1]="},
        {"1\n", "a[2][2]="},
        {"1\n",
         "Toate elementele de pe DP au valoarea 1\nRestul elementelor sunt diferite de 0\n"}};
    for (auto [answer, next] : answers) {
        ASSERT_TRUE(type(answer));
        ASSERT_TRUE(showsExactly(expected += next)) << screen;
    }
    EXPECT_EQ(exitStatus(), 0);
}

class Console : public Dialogue, public testing::WithParamInterface<Session>
{
};

TEST_P(Console, ShowsTheSessionAndEndsWithItsStatus)
{
    startInTerminal();
    const Session &session = GetParam();
    std::string expected;
    for (const Step &step : session.steps) {
        ASSERT_TRUE(type(step.typed));
        expected += step.shown;
        ASSERT_TRUE(showsExactly(expected)) << "after typing \"" << step.typed << "\"\n"
                                            << "expected: \"" << expected << "\"\n"
                                            << "shown:    \"" << screen << "\"";
    }
    EXPECT_EQ(exitStatus(), session.status);
}

const std::string eof = "\x04"; // Ctrl-D

std::string caseName(const testing::TestParamInfo<Session> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, Console,
    testing::Values(Session{"Typed",
                            {{"", "Matricea patratica de ordin "},
                             {"2\n", "2\na[1][1]="},
                             {"0 1\n", "0 1\na[1][2]=a[2][1]="},
                             {"1\n", "1\na[2][2]="},
                             {"0\n", "0\nToate elementele de pe DP au valoarea 1\n"
                                     "Restul elementelor au valoarea 0\n"}},
                            0},
                    Session{
                        "RefusedAnswersAreAskedAgain",
                        {{"", "Matricea patratica de ordin "},
                         {"12\n", "12\ndiagonala: ordinul: prea mare (cel mult 10): 12\n"
                                  "Matricea patratica de ordin "},
                         {"2\n", "2\na[1][1]="},
                         // The refused answer was typed before its prompt, which then
                         // needs a line break of its own; the rest of the line goes.
                         {"1 x 7 7\n", "1 x 7 7\na[1][2]=\n"
                                       "diagonala: a[1][2]: nu este un numar intreg: x\na[1][2]="},
                         {"1o\n", "1o\ndiagonala: a[1][2]: nu este un numar intreg: 1o\na[1][2]="},
                         {"0\n", "0\na[2][1]="},
                         {"0 5\n", "0 5\na[2][2]=Toate elementele de pe DP sunt diferite de 1\n"
                                   "Restul elementelor sunt diferite de 0\n"}},
                        0},
                    Session{"EndOfInputAtTheOrder",
                            {{"", "Matricea patratica de ordin "},
                             {eof, "\ndiagonala: ordinul: lipseste, intrarea s-a terminat\n"}},
                            1},
                    Session{"EndOfInputMidMatrix",
                            {{"", "Matricea patratica de ordin "},
                             {"2\n", "2\na[1][1]="},
                             {"1\n", "1\na[1][2]="},
                             {eof, "\ndiagonala: a[1][2]: lipseste, intrarea s-a terminat\n"}},
                            1}),
    caseName);

} // namespace
