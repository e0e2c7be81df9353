// The program as a person at a terminal meets it: driven through a real
// pseudo-terminal, which echoes what is typed, and read as the screen that a
// terminal draws from what it is sent (a line editor redraws, so the bytes
// alone say little). Every wait is bounded, so a program that hangs fails its
// test instead of blocking the run.
#include "run.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <vterm.h>

// Where forkpty is declared differs between systems.
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#include <utmp.h>
#endif

namespace
{

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);
constexpr int rows = 40, columns = 100;

// A text as a screen shows it: tabs taken to the next stop of 8, blanks at
// the end of each row and empty rows at the bottom dropped.
std::string asShown(const std::string &text)
{
    std::vector<std::string> lines(1);
    for (char c : text)
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\t')
            lines.back().append(8 - lines.back().size() % 8, ' ');
        else
            lines.back() += c;
    std::string shown, empty;
    for (std::string &line : lines) {
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty())
            empty += '\n'; // kept only if a row with text follows
        else
            shown += empty + line + '\n', empty.clear();
    }
    return shown;
}

// What a terminal of `rows` by `columns` shows once the bytes sent to it are
// drawn, through libvterm's model of a terminal screen.
class Screen
{
  public:
    Screen() : terminal(vterm_new(rows, columns)), cells(vterm_obtain_screen(terminal))
    {
        vterm_set_utf8(terminal, 1);
        vterm_screen_reset(cells, 1);
    }
    ~Screen() { vterm_free(terminal); }
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;

    void draw(const char *bytes, size_t size) { vterm_input_write(terminal, bytes, size); }

    void reset() { vterm_screen_reset(cells, 1); }

    std::string text() const
    {
        std::string all;
        for (int row = 0; row < rows; row++) {
            char line[4 * columns];
            VTermRect rect{row, row + 1, 0, columns};
            all.append(line, vterm_screen_get_text(cells, line, sizeof line, rect));
            all += '\n';
        }
        return asShown(all);
    }

    // The colours of a row, a character a cell: g or r for green or red
    // text (G and R when bold too), . for other text, a blank for a blank.
    std::string colours(int row) const
    {
        std::string map;
        for (int column = 0; column < columns; column++) {
            VTermScreenCell cell;
            vterm_screen_get_cell(cells, VTermPos{row, column}, &cell);
            char shown = '.';
            if (cell.chars[0] == 0 || cell.chars[0] == ' ')
                shown = ' ';
            else if (VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 1)
                shown = cell.attrs.bold ? 'R' : 'r';
            else if (VTERM_COLOR_IS_INDEXED(&cell.fg) && cell.fg.indexed.idx == 2)
                shown = cell.attrs.bold ? 'G' : 'g';
            map += shown;
        }
        return map.erase(map.find_last_not_of(' ') + 1);
    }

  private:
    VTerm *terminal;
    VTermScreen *cells;
};

// How a step goes besides the typing: the window may first be resized, as a
// person dragging its corner does; or the screen may be looked at only once
// the program waits for more input, so that nothing it writes before it
// waits (a prompt twice) can slip in after the look.
enum class Way { typed, resizedFirst, lookedAtOnceWaiting };

// Something typed, and what the terminal shows after it: the echo of the typing
// and the program's answer, with the terminal's CR LF line ends shown as LF.
struct Step {
    std::string typed, shown;
    Way way = Way::typed;
};

struct Session {
    const char *name;
    std::vector<Step> steps;
    int status;
    std::string term = "xterm";
    std::string editrc = "/dev/null"; // the person's ~/.editrc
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
    // With `outputHeld`, Ctrl-S has been typed before the program starts:
    // the terminal holds what it writes until Ctrl-Q, and it stops at its
    // first write.
    void startInTerminal(const std::string &term = "xterm", const std::string &editrc = "/dev/null",
                         bool outputHeld = false)
    {
        winsize size{rows, columns, 0, 0};
        int terminal;
        ASSERT_EQ(openpty(&typing, &terminal, nullptr, nullptr, &size), 0);
        reading = typing;
        if (outputHeld)
            holdOutput();
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (login_tty(terminal) != 0)
                _exit(127);
            exec(term, editrc);
        }
        close(terminal);
    }

    // Types Ctrl-S and waits for the terminal's word that output is held.
    void holdOutput()
    {
        int on = 1, off = 0;
        char packet = 0;
        ASSERT_EQ(ioctl(typing, TIOCPKT, &on), 0);
        ASSERT_TRUE(type("\x13"));
        ASSERT_EQ(read(typing, &packet, 1), 1);
        ASSERT_TRUE(packet & TIOCPKT_STOP);
        ASSERT_EQ(ioctl(typing, TIOCPKT, &off), 0);
    }

    // Numbers piped in, while what the program writes goes to a terminal.
    void startInTerminalWithInput(const std::string &input)
    {
        int in[2];
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ASSERT_EQ(close(in[1]), 0);
        pid = forkpty(&typing, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (dup2(in[0], 0) < 0)
                _exit(127);
            exec();
        }
        close(in[0]);
        reading = typing;
    }

    // Typed at a terminal, while what the program writes goes to a pipe.
    void startInTerminalWithOutputPiped()
    {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = forkpty(&typing, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (dup2(out[1], 1) < 0)
                _exit(127);
            close(out[0]);
            exec();
        }
        close(out[1]);
        reading = out[0];
    }

    // Typed at a terminal, which also shows standard error, while standard
    // output goes to the file `path`.
    void startInTerminalWithOutputTo(const char *path)
    {
        pid = forkpty(&typing, nullptr, nullptr, nullptr);
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int out = open(path, O_WRONLY);
            if (out < 0 || dup2(out, 1) < 0)
                _exit(127);
            exec();
        }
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
            if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0)
                _exit(127);
            close(in[1]);
            close(out[0]);
            exec();
        }
        close(in[0]);
        close(out[1]);
        typing = in[1];
        reading = out[0];
    }

    void TearDown() override { stop(); }

    // Runs with --explain, types a matrix, and checks its drawing, row by row
    // in `colours` as Screen::colours() gives them.
    void explain(const std::vector<std::string> &colours);

    // Types answers at a terminal and checks what a script reading the
    // program's output gets.
    void typedWithOutputPiped();

    // Ends the program if it still runs and closes both ends.
    void stop()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (reading != typing && reading >= 0)
            close(reading);
        if (typing >= 0)
            close(typing);
        pid = -1;
        typing = reading = -1;
    }

    // The window keeps its size, so that the screen model still fits it, but
    // the program is told of a resize as a terminal tells it.
    bool resize() { return kill(pid, SIGWINCH) == 0; }

    // Enter is sent as CR, as a terminal sends it, to a Windows console. Its
    // keys are typed only once the program reads: the prompt shows a moment
    // before the read, and wine's console echoes keys that come earlier raw.
    bool type(std::string keys)
    {
        if (windowsProgram()) {
            std::replace(keys.begin(), keys.end(), '\n', '\r');
            usleep(100000);
        }
        return write(typing, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
    }

    // Waits for what the program writes next and gives it in `bytes`; false
    // once the program has gone or `deadline` has passed.
    bool readMore(Clock::time_point deadline, std::string &bytes)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{reading, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        ssize_t got = read(reading, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        bytes.assign(buffer, static_cast<size_t>(got));
        return true;
    }

    // Reads what the program shows until it is `expected` (false once it
    // cannot become so, the program has gone, or patience runs out). With
    // `seen` given, it is what the screen shows once `seen` has reworked it.
    bool showsExactly(const std::string &expected,
                      std::string (*seen)(const std::string &) = nullptr)
    {
        auto deadline = Clock::now() + patience;
        while ((seen ? seen(screen) : screen) != expected) {
            if (!seen && expected.compare(0, screen.size(), screen) != 0)
                return false;
            std::string bytes;
            if (!readMore(deadline, bytes))
                return false;
            for (char c : bytes)
                if (c != '\r')
                    screen += c;
        }
        return true;
    }

    // Reads what the program writes until the screen shows `expected` (as
    // asShown() lays it out); false once the program has gone or patience
    // runs out.
    bool screenShows(const std::string &expected)
    {
        auto deadline = Clock::now() + patience;
        while (drawn.text() != asShown(expected)) {
            std::string bytes;
            if (!readMore(deadline, bytes))
                return false;
            drawn.draw(bytes.data(), bytes.size());
        }
        return true;
    }

    // Waits until the program is blocked in the system call `call` (SYS_read,
    // SYS_write) on the descriptor `fd`, as Linux tells in /proc; false once
    // patience runs out. Elsewhere the test is skipped.
    bool blockedIn(long call, int fd)
    {
        const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
        auto deadline = Clock::now() + patience;
        do {
            std::FILE *file = std::fopen(path.c_str(), "r");
            if (!file)
                return false;
            long number = -1;
            unsigned long first = 0;
            int got = std::fscanf(file, "%ld %lx", &number, &first);
            std::fclose(file);
            if (got == 2 && number == call && first == static_cast<unsigned long>(fd))
                return true;
            usleep(1000);
        } while (Clock::now() < deadline);
        return false;
    }

    bool tellsSystemCalls() { return access("/proc/self/syscall", R_OK) == 0; }

    // Draws all that the program has written so far; to be asked once it
    // waits, when it writes nothing more.
    void drawAllWritten()
    {
        std::string bytes;
        while (readMore(Clock::now() + std::chrono::milliseconds(100), bytes))
            drawn.draw(bytes.data(), bytes.size());
    }

    // True when the terminal is back in its usual mode: lines, echo, signals.
    bool terminalInItsUsualMode()
    {
        termios mode;
        return tcgetattr(typing, &mode) == 0 && (mode.c_lflag & ICANON) && (mode.c_lflag & ECHO) &&
               (mode.c_lflag & ISIG);
    }

    // True when the program wrote nothing after what was shown so far; to be
    // asked once it has ended, when all it wrote is in the pipe. The pipe's
    // end is not waited for: under wine, a wineserver started by the run
    // holds it open for as long as it lingers.
    bool endsHere()
    {
        pollfd p{reading, POLLIN, 0};
        char more;
        return poll(&p, 1, 0) == 0 || read(reading, &more, 1) == 0;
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
    Screen drawn;
    std::vector<std::string> launch; // how to start it, when not plainly
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, const char *>> environment; // a null value unsets

  private:
    // The terminal is named, and no ~/.editrc rebinds keys, so that every
    // run draws the same screen.
    [[noreturn]] void exec(const std::string &term = "xterm",
                           const std::string &editrc = "/dev/null")
    {
        if (setenv("TERM", term.c_str(), 1) != 0 || setenv("EDITRC", editrc.c_str(), 1) != 0)
            _exit(127);
        for (auto &[name, value] : environment)
            if (value ? setenv(name.c_str(), value, 1) != 0 : unsetenv(name.c_str()) != 0)
                _exit(127);
        std::vector<std::string> words = launch;
        if (words.empty())
            words = {program()};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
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
  protected:
    void play(const Session &session);
};

TEST_P(Console, ShowsTheSessionAndEndsWithItsStatus)
{
    play(GetParam());
}

void Console::play(const Session &session)
{
    startInTerminal(session.term, session.editrc);
    std::string expected;
    for (const Step &step : session.steps) {
        if (step.way == Way::resizedFirst) {
            ASSERT_TRUE(resize());
        }
        ASSERT_TRUE(type(step.typed));
        expected += step.shown;
        if (step.way == Way::lookedAtOnceWaiting) {
            if (!tellsSystemCalls())
                GTEST_SKIP() << "this system does not tell what a process waits in";
            ASSERT_TRUE(blockedIn(SYS_read, STDIN_FILENO));
            drawAllWritten();
        }
        ASSERT_TRUE(screenShows(expected)) << "after typing \"" << step.typed << "\"\n"
                                           << "expected:\n"
                                           << asShown(expected) << "shown:\n"
                                           << drawn.text();
    }
    EXPECT_EQ(exitStatus(), session.status);
}

const std::string eof = "\x04"; // Ctrl-D
const std::string left = "\x1b[D", up = "\x1b[A", down = "\x1b[B";
constexpr Way resizedFirst = Way::resizedFirst;
using namespace texts;
const std::string someZeroLine = someZero + "\n"; // a terminal gets the line break

std::string caseName(const testing::TestParamInfo<Session> &info)
{
    return info.param.name;
}

// With the line editor and without it, at the terminal the screen reads the same.
const std::vector<Session> everywhere = {
    // The rest of a typed row is taken without prompts for what is already there.
    Session{"RowALine",
            {{"", order},
             {"3\n", "3\na[1][1]="},
             {"0 0 1\n", "0 0 1\na[2][1]="},
             {"0 1 0\n", "0 1 0\na[3][1]="},
             {"1 0 0\n", "1 0 0\n" + allOne + allZero}},
            0},
    // A terminal that the system has no entry for (as with newer ones
    // over ssh) shows nothing but the dialogue.
    Session{"UnknownTerminal",
            {{"", order}, {"1\n", "1\na[1][1]="}, {"0 \n", "0 \n" + noneOne + noneZero}},
            0,
            "vt100"},
    Session{"EmptyAndBlankLinesAskAgain",
            {{"", order},
             {"\n", "\n" + order},
             {" \t \n", " \t \n" + order},
             {"1\n", "1\na[1][1]="},
             {"\n", "\na[1][1]="},
             {"  \n", "  \na[1][1]="},
             {"1\n", "1\n" + allOne + noneZero}},
            0},
    // A typo mid-row: the rest of its line goes, the message follows the
    // typed line, then the prompt for the refused element.
    Session{"TypoMidRow",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"1 x 7 7\n", "1 x 7 7\ndiagonala: a[1][2]: nu este un numar intreg: x\na[1][2]="},
             {"0\n", "0\na[2][1]="},
             {"0 0\n", "0 0\n" + noneOne + someZeroLine}},
            0},
    Session{"RefusedOrderIsAskedAgain",
            {{"", order},
             {aboveLargest + "\n", aboveLargest + "\n" + tooLarge(aboveLargest) + order},
             {"1o\n", "1o\ndiagonala: ordinul: nu este un numar intreg: 1o\n" + order},
             {"0\n", "0\n" + noneOne + noneZero}},
            0},
    // Tab separates values like a blank.
    Session{"Tab",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"0\t0\n", "0\t0\na[2][1]="},
             {"0\t1\n", "0\t1\n" + noneOne + someZeroLine}},
            0},
    // Ctrl-D on an empty line ends the input: the message on a line of its own.
    Session{"EndOfInputAtTheOrder",
            {{"", order}, {eof, "\ndiagonala: ordinul: lipseste, intrarea s-a terminat\n"}},
            1},
    // A resize mid-line interrupts the read, which is no read error.
    Session{"WindowResizedWhileTyping",
            {{"", order}, {"1 ", "1 "}, {"1", "1", resizedFirst}, {"\n", "\n" + allOne + noneZero}},
            0},
    Session{"EndOfInputMidMatrix",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"1\n", "1\na[1][2]="},
             {eof, "\ndiagonala: a[1][2]: lipseste, intrarea s-a terminat\n"}},
            1}};
INSTANTIATE_TEST_SUITE_P(Everywhere, Console, testing::ValuesIn(everywhere), caseName);

// The line editor reads a paste line by line, each after its prompt, and
// drops the rest of a paste after a refused answer.
const std::vector<Session> lineEditor = {
    Session{"PasteWithoutItsLastLineBreak",
            {{"", order},
             {"3\n0 0 1\n0 1 0\n1 0 0", "3\na[1][1]=0 0 1\na[2][1]=0 1 0\na[3][1]=1 0 0"},
             {"\n", "\n" + allOne + allZero}},
            0},
    Session{"TypoInsideAPasteAsksAgain",
            {{"", order},
             {"3\n", "3\na[1][1]="},
             {"1 x 0\n0 1 0\n1 0 0\n",
              "1 x 0\ndiagonala: a[1][2]: nu este un numar intreg: x\na[1][2]="},
             {"0 0\n", "0 0\na[2][1]="},
             {"0 1 0\n", "0 1 0\na[3][1]="},
             {"1 0 0\n", "1 0 0\n" + someOne + someZeroLine}},
            0},
    // "0", Left, "1" is 10: nothing about DP is 1.
    Session{"EditWithLeft",
            {{"", order},
             {"1\n", "1\na[1][1]="},
             {"0" + left + "1", "10"},
             {"\n", "\n" + noneOne + noneZero}},
            0},
    // Ctrl-D on a line with text deletes under the cursor, does
    // nothing at its end, and never ends the input.
    Session{"CtrlDEditsALineWithText",
            {{"", order},
             {"15" + left + eof, "1"},
             {eof, ""},
             {"\n", "\na[1][1]="},
             {"1\n", "1\n" + allOne + noneZero}},
            0},
    // Home, End and Delete in every form that common terminals send,
    // even where TERM names a terminal without those keys (rxvt sends
    // ESC [7~ and ESC [8~).
    Session{"HomeEndAndDelete",
            {{"", order},
             {"1\n", "1\na[1][1]="},
             {"2\x1b[H1\x1b[F3\x1bOH4\x1bOF5\x1b[1~\x1b[3~\x1b[4~6\x1b[7~0\x1b[8~7", "0123567"},
             {"\n", "\n" + noneOne + noneZero}},
            0,
            "vt100"},
    // The person's own binding wins over the program's.
    Session{"EditrcRebindsAKey",
            {{"", order},
             {"1\n", "1\na[1][1]="},
             {"0" + eof + "1", "10"},
             {"\n", "\n" + noneOne + noneZero}},
            0,
            "xterm",
            SOURCE_DIR "/tests/editrc"},
    Session{"RecallWithUp",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"1 0\n", "1 0\na[2][1]="},
             {up, "1 0"},
             {"\n", "\n" + someOne + someZeroLine}},
            0},
    // A blank answer is asked again and never recalled: Up brings the last
    // answer with a value.
    Session{"BlankAnswersStayOutOfHistory",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"1 0\n", "1 0\na[2][1]="},
             {"  \n", "  \na[2][1]="},
             {up + "\n", "1 0\n" + someOne + someZeroLine}},
            0},
    // Down from the newest line gives an empty line, never the line that Up
    // replaced at an earlier prompt, which nobody answered.
    Session{"DownAtAFreshPromptGivesAnEmptyLine",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"5" + up, "2"},
             {"\n", "\na[1][2]="},
             {down + "1\n", "1\na[2][1]="},
             {"7" + up + down, "7"},
             {"\n", "\na[2][2]="},
             {"0\n", "0\n" + someOne + someZeroLine}},
            0},
    // So too in vi's keymap, which a person's ~/.editrc may choose.
    Session{"DownAtAFreshPromptInVi",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"5" + up, "2"},
             {"\n", "\na[1][2]="},
             {down + "1 0 0\n", "1 0 0\n" + someOne + someZeroLine}},
            0,
            "xterm",
            SOURCE_DIR "/tests/editrc-vi"}};
#ifdef DIAGONALA_LIBEDIT
INSTANTIATE_TEST_SUITE_P(LineEditor, Console, testing::ValuesIn(lineEditor), caseName);
#else
constexpr Way lookedAtOnceWaiting = Way::lookedAtOnceWaiting;

// The terminal's own line mode: text sent with Ctrl-D instead of Enter leaves
// the cursor mid-line, and the next prompt and the message each start a line.
INSTANTIATE_TEST_SUITE_P(
    LineMode, Console,
    testing::Values(Session{"TextThenEndOfInput",
                            {{"", order},
                             {"2\n", "2\na[1][1]="},
                             {"1 " + eof, "1 \na[1][2]="},
                             {"1" + eof, "1"},
                             {eof, "\ndiagonala: a[2][1]: lipseste, intrarea s-a terminat\n"}},
                            1},
                    // Blanks sent with Ctrl-D leave the cursor after them, and
                    // the prompt is not written again there.
                    Session{"BlanksThenEndOfInput",
                            {{"", order},
                             {"1\n", "1\na[1][1]="},
                             {"  " + eof, "  ", lookedAtOnceWaiting},
                             {"\n", "\na[1][1]=", lookedAtOnceWaiting},
                             {"1\n", "1\n" + allOne + noneZero}},
                            0},
                    // The rest of a refused line is dropped only as far as
                    // the terminal has passed it on: the message and the
                    // prompt show at once, with no wait for more.
                    Session{"RefusedWordThenEndOfInput",
                            {{"", order},
                             {"x " + eof,
                              "x \ndiagonala: ordinul: nu este un numar intreg: x\n" + order},
                             {"1 1\n", "1 1\n" + allOne + noneZero}},
                            0},
                    Session{"LastAnswerEndedByEndOfInput",
                            {{"", order},
                             {"1\n", "1\na[1][1]="},
                             {"0" + eof, "0"},
                             {eof, "\n" + noneOne + noneZero}},
                            0}),
    caseName);

// What a paste shows, less one prompt at the start of a line. Whether such a
// prompt slips in depends on how much of the paste the terminal has passed on
// when the program looks, which no test controls; prompts piled up, or one
// in front of a verdict, still show.
std::string withoutPrompts(const std::string &screen)
{
    static const std::regex prompt(R"((^|\n)a\[[0-9]+\]\[[0-9]+\]=)");
    return std::regex_replace(screen, prompt, "$1");
}

TEST_F(Dialogue, PastedMatrixShowsAsPastedThenTheVerdicts)
{
    startInTerminal();
    ASSERT_TRUE(showsExactly(order)) << screen;
    ASSERT_TRUE(type("3\n0 0 1\n0 1 0\n1 0 0\n"));
    const std::string pasted = order + "3\n0 0 1\n0 1 0\n1 0 0\n" + allOne + allZero;
    EXPECT_TRUE(showsExactly(pasted, withoutPrompts)) << screen;
    EXPECT_EQ(exitStatus(), 0);
}
#endif

// The Windows console: the Windows program under wine on the pseudo-terminal.
// Started through cmd, as from a shell, it shares its console and never
// waits for Enter; started alone, as by a double-click, it does.
class WindowsConsole : public Console
{
  protected:
    void SetUp() override
    {
        if (!windowsProgram())
            GTEST_SKIP() << "the program under test is not a Windows program";
        launch = command();
    }

    void fromAShell()
    {
        std::string path = "Z:" + launch.back(); // wine's drive for the root
        std::replace(path.begin(), path.end(), '/', '\\');
        launch.back() = path;
        launch.insert(launch.end() - 1, {"cmd", "/c"});
    }
};

// The sessions of the tables above that hold at a Windows console too, and
// `more` of its own.
std::vector<Session> named(std::initializer_list<std::string> names, std::vector<Session> more)
{
    std::vector<Session> found = more;
    for (const auto *table : {&everywhere, &lineEditor})
        for (const Session &session : *table)
            if (std::find(names.begin(), names.end(), session.name) != names.end())
                found.push_back(session);
    return found;
}

TEST_P(WindowsConsole, ShowsTheSessionFromAShell)
{
    fromAShell();
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, WindowsConsole,
    testing::ValuesIn(named({"RowALine", "TypoMidRow", "RefusedOrderIsAskedAgain",
                             "PasteWithoutItsLastLineBreak", "TypoInsideAPasteAsksAgain",
                             "EditWithLeft", "RecallWithUp"},
                            // wine's console shows a typed tab as ^I, Windows' as blanks
                            {Session{"EmptyAndBlankLinesAskAgain",
                                     {{"", order},
                                      {"\n", "\n" + order},
                                      {"   \n", "   \n" + order},
                                      {"1\n", "1\na[1][1]="},
                                      {"\n", "\na[1][1]="},
                                      {"1\n", "1\n" + allOne + noneZero}},
                                     0}})),
    caseName);

const std::string pressEnter = "Apasati Enter pentru a inchide fereastra.";

// It really waits: what is typed then is edited by the console, which edits
// only what a program reads (after the end, Left would show as ^[[D). A line
// pasted ahead of the end, one too many, is dropped and does not end the wait.
class WindowsConsoleAlone : public WindowsConsole
{
};

TEST_P(WindowsConsoleAlone, WaitsForEnterAfterTheVerdicts)
{
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sessions, WindowsConsoleAlone,
                         testing::Values(Session{"TypedAnswers",
                                                 {{"", order},
                                                  {"1\n", "1\na[1][1]="},
                                                  {"1\n", "1\n" + allOne + noneZero + pressEnter},
                                                  {"x" + left + "y", "yx"},
                                                  {"\n", "\n"}},
                                                 0},
                                         Session{
                                             "PasteWithALineTooMany",
                                             {{"", order},
                                              {"1\n", "1\na[1][1]="},
                                              {"0\n1\n", "0\n" + noneOne + noneZero + pressEnter},
                                              {"x" + left + "y", "yx"},
                                              {"\n", "\n"}},
                                             0}),
                         caseName);

// Ctrl-C while it waits ends the run with the status it had.
TEST_F(WindowsConsole, AloneCtrlCEndsTheWaitWithTheSameStatus)
{
    play({"AloneCtrlC",
          {{"", order}, {"0\n", "0\n" + noneOne + noneZero + pressEnter}, {"\x03", ""}},
          0});
}

// Typed at the console, written to a file or pipe: every prompt once, as
// piped, and no wait at the end.
TEST_F(WindowsConsole, TypedInputWithOutputPipedGetsEveryPromptAndNothingMore)
{
    typedWithOutputPiped();
}

TEST_F(WindowsConsole, PipedInputNeverWaits)
{
    startInTerminalWithInput("1 1\n");
    EXPECT_TRUE(screenShows(order + "a[1][1]=" + allOne + noneZero)) << drawn.text();
    EXPECT_EQ(exitStatus(), 0);
}

// --explain at a terminal: the matrix drawn before the verdicts, the diagonal
// marked, and coloured only where colour is welcome: green where an element
// is as the verdicts ask (1 on the diagonal, 0 off it), red where it is not,
// bold on the diagonal.
const std::vector<std::string> coloured = {" r  g .G.", " r .G. g", ".R. g  g"},
                               plain = {" .  . ...", " . ... .", "... .  ."};

void Dialogue::explain(const std::vector<std::string> &colours)
{
    arguments = {"--explain"};
    drawn.reset();
    startInTerminal();
    std::string expected = order;
    ASSERT_TRUE(screenShows(expected)) << drawn.text();
    for (auto [typed, shown] :
         {std::pair<const char *, std::string>{"3\n", "3\na[1][1]="},
          {"1 0 1\n", "1 0 1\na[2][1]="},
          {"5 1 0\n", "5 1 0\na[3][1]="},
          {"2 0 0\n", "2 0 0\n 1  0 [1]\n 5 [1] 0\n[2] 0  0\n" + someOne + someZeroLine}}) {
        ASSERT_TRUE(type(typed));
        ASSERT_TRUE(screenShows(expected += shown)) << drawn.text();
    }
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(drawn.colours(4 + row), colours[row]) << "row " << row;
    EXPECT_EQ(exitStatus(), 0);
    stop();
}

TEST_F(Dialogue, ExplainDrawsTheMatrixInColourWhereColourIsWelcome)
{
    const struct {
        const char *name;
        std::vector<std::pair<std::string, const char *>> environment;
        std::vector<std::string> colours;
    } cases[] = {{"at a terminal", {{"NO_COLOR", nullptr}}, coloured},
                 {"NO_COLOR empty", {{"NO_COLOR", ""}}, coloured},
                 {"NO_COLOR set", {{"NO_COLOR", "1"}}, plain},
                 {"TERM=dumb", {{"NO_COLOR", nullptr}, {"TERM", "dumb"}}, plain},
                 {"TERM unset", {{"NO_COLOR", nullptr}, {"TERM", nullptr}}, coloured}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        environment = c.environment;
        explain(c.colours);
    }
}

// The Windows console draws colour once its virtual terminal processing is on.
TEST_F(WindowsConsole, ExplainDrawsTheMatrixInColour)
{
    fromAShell();
    environment = {{"NO_COLOR", nullptr}};
    explain(coloured);
}

// Keys typed while the prompt is being written show once: the terminal stops
// echoing before the prompt shows, not only when the editor reads the first
// key. The terminal holds the output until the program is caught writing
// its first prompt; then a key is typed, and the output let go.
TEST_F(Dialogue, KeyTypedAsThePromptShowsIsEchoedOnce)
{
    if (!programEdits() || windowsProgram())
        GTEST_SKIP() << "only a line editor draws what is typed";
    if (!tellsSystemCalls())
        GTEST_SKIP() << "this system does not tell what a process waits in";
    startInTerminal("xterm", "/dev/null", true);
    ASSERT_TRUE(blockedIn(SYS_write, STDOUT_FILENO));
    ASSERT_TRUE(type("1"));
    ASSERT_TRUE(type("\x11")); // Ctrl-Q
    ASSERT_TRUE(blockedIn(SYS_read, STDIN_FILENO));
    drawAllWritten();
    EXPECT_EQ(drawn.text(), asShown(order + "1"));
}

// Ctrl-C ends the run as the signal does, and leaves the terminal as it was.
TEST_F(Dialogue, InterruptRestoresTheTerminal)
{
    startInTerminal();
    ASSERT_TRUE(screenShows(order)) << drawn.text();
    ASSERT_TRUE(type("1 2"));
    ASSERT_TRUE(screenShows(order + "1 2")) << drawn.text();
    ASSERT_TRUE(type("\x03"));
    EXPECT_EQ(exitStatus(), 128 + SIGINT);
    EXPECT_TRUE(terminalInItsUsualMode());
}

// Numbers piped in, output on a terminal: the prompts run on as for a script,
// but a message starts a line and the output ends with a line break.
TEST_F(Dialogue, PipedInputOnATerminalEndsLinesCleanly)
{
    const std::pair<std::string, std::string> runs[] = {
        {"2\n1 3.5\n",
         order + "a[1][1]=a[1][2]=\ndiagonala: a[1][2]: nu este un numar intreg: 3.5\n"},
        {"2 1 0 0 0", order + "a[1][1]=a[1][2]=a[2][1]=a[2][2]=" + noneOne + someZeroLine}};
    for (const auto &[input, shown] : runs) {
        screen.clear();
        startInTerminalWithInput(input);
        EXPECT_TRUE(showsExactly(shown)) << "expected: \"" << shown << "\"\n"
                                         << "shown:    \"" << screen << "\"";
        EXPECT_EQ(exitStatus(), input.find('.') == std::string::npos ? 0 : 1);
        stop();
    }
}

// Typed at a terminal, with standard output on a full disk: a refusal is
// told once, as is the end of input that ends the run; the output's failure
// adds nothing to a run that fails already.
TEST_F(Dialogue, TypedRefusalWithOutputFailingIsToldOnce)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "this system has no /dev/full to write to";
    startInTerminalWithOutputTo("/dev/full");
    const std::string expected = "x\ndiagonala: ordinul: nu este un numar intreg: x\n"
                                 "diagonala: ordinul: lipseste, intrarea s-a terminat\n";
    ASSERT_TRUE(type("x\n"));
    ASSERT_TRUE(showsExactly(expected.substr(0, expected.find('\n', 2) + 1))) << screen;
    ASSERT_TRUE(type(eof));
    ASSERT_TRUE(showsExactly(expected)) << screen;
    EXPECT_EQ(exitStatus(), 1);
    std::string more;
    while (readMore(Clock::now() + std::chrono::milliseconds(100), more))
        screen += more;
    EXPECT_EQ(screen, expected);
}

// Typed at a terminal, written to a file or pipe, which a script may read:
// every prompt, in order, once per question (an empty line asks nothing new,
// a refused answer asks again), and not a byte for the terminal's sake.
TEST_F(Dialogue, TypedInputWithOutputPipedGetsEveryPromptAndNothingMore)
{
    typedWithOutputPiped();
}

void Dialogue::typedWithOutputPiped()
{
    startInTerminalWithOutputPiped();
    ASSERT_TRUE(showsExactly(order)) << screen;
    for (const char *typed : {"\n", "x\n", "1\n", "\n", "1\n"})
        ASSERT_TRUE(type(typed));
    EXPECT_TRUE(showsExactly(order + order + "a[1][1]=" + allOne + noneZero)) << screen;
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(endsHere()) << "more output after the verdicts";
}

} // namespace
