// The terminal tests' harness: a real pseudo-terminal, which echoes what is
// typed, and the screen a terminal draws from what it is sent (libvterm's
// model: a line editor redraws, so the bytes alone say little). Every wait is
// bounded, so a program that hangs fails its test instead of blocking the run.
// The test files by concern use it: sessions at a terminal, the Windows
// console, --explain, signals and failed writes.
#pragma once

#include "run.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>
#include <vterm.h>

// Where openpty is declared differs between systems.
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#endif

inline const std::string eof = "\x04"; // Ctrl-D
inline const std::string left = "\x1b[D", up = "\x1b[A", down = "\x1b[B";
// A terminal gets a line break after the verdict that scripts get without one.
inline const std::string someZeroLine = texts::someZero + "\n";

using Clock = std::chrono::steady_clock;
inline constexpr auto patience = std::chrono::seconds(10);
inline constexpr int rows = 40, columns = 100;

// A text as a screen shows it: tabs taken to the next stop of 8, blanks at
// the end of each row and empty rows at the bottom dropped.
inline std::string asShown(const std::string &text)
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

    // Where the cursor stands: its row and column, counted from 0.
    VTermPos cursor() const
    {
        VTermPos at;
        vterm_state_get_cursorpos(vterm_obtain_state(terminal), &at);
        return at;
    }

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

inline void PrintTo(const Session &s, std::ostream *os)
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
        ASSERT_TRUE(openTerminal());
        if (outputHeld)
            holdOutput();
        start({-1, -1, -1}, term, editrc);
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
        ASSERT_EQ(pipeForChild(in), 0);
        ASSERT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ASSERT_EQ(close(in[1]), 0);
        ASSERT_TRUE(openTerminal());
        start({in[0], -1, -1});
        close(in[0]);
    }

    // Typed at a terminal, while what the program writes goes to a pipe.
    void startInTerminalWithOutputPiped()
    {
        int out[2];
        ASSERT_EQ(pipeForChild(out), 0);
        ASSERT_TRUE(openTerminal());
        start({-1, out[1], -1});
        close(out[1]);
        reading = out[0];
    }

    // Typed at a terminal, which also shows standard error, while standard
    // output goes to the file `path`.
    void startInTerminalWithOutputTo(const char *path)
    {
        int out = open(path, O_WRONLY);
        ASSERT_GE(out, 0);
        ASSERT_TRUE(openTerminal());
        start({-1, out, -1});
        close(out);
    }

    void startWithPipes()
    {
        stop();
        int in[2], out[2];
        ASSERT_EQ(pipeForChild(in), 0);
        ASSERT_EQ(pipeForChild(out), 0);
        start({in[0], out[1], -1});
        close(in[0]);
        close(out[1]);
        typing = in[1];
        reading = out[0];
    }

    void TearDown() override { stop(); }

    // Runs with --explain, types a matrix, and checks its drawing, row by row
    // in `colours` as Screen::colours() gives them (see coloured and plain).
    void explain(const std::vector<std::string> &colours)
    {
        arguments = {"--explain"};
        drawn.reset();
        startInTerminal();
        std::string expected = texts::order;
        ASSERT_TRUE(screenShows(expected)) << drawn.text();
        for (auto [typed, shown] : {std::pair<const char *, std::string>{"3\n", "3\na[1][1]="},
                                    {"1 0 1\n", "1 0 1\na[2][1]="},
                                    {"5 1 0\n", "5 1 0\na[3][1]="},
                                    {"2 0 0\n", "2 0 0\n 1  0 [1]\n 5 [1] 0\n[2] 0  0\n" +
                                                    texts::someOne + someZeroLine}}) {
            ASSERT_TRUE(type(typed));
            ASSERT_TRUE(screenShows(expected += shown)) << drawn.text();
        }
        for (int row = 0; row < 3; row++)
            EXPECT_EQ(drawn.colours(4 + row), colours[row]) << "row " << row;
        EXPECT_EQ(exitStatus(), 0);
        stop();
    }

    // Types answers at a terminal and checks what a script reading the
    // program's output gets.
    void typedWithOutputPiped()
    {
        startInTerminalWithOutputPiped();
        std::string expected = texts::order;
        ASSERT_TRUE(showsExactly(expected)) << screen;
        // Each line typed once the program has taken the one before, as a
        // person does: a refused answer drops what was typed ahead of it.
        // An empty line asks nothing new, so there is nothing to wait for.
        const std::pair<const char *, std::string> steps[] = {
            {"\n", ""},
            {"x\n", texts::order},
            {"1\n", "a[1][1]="},
            {"\n", ""},
            {"1\n", texts::allOne + texts::noneZero}};
        for (const auto &[typed, asked] : steps) {
            ASSERT_TRUE(type(typed));
            ASSERT_TRUE(showsExactly(expected += asked)) << screen;
        }
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_TRUE(endsHere()) << "more output after the verdicts";
    }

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

    // Draws all that the program has written to the terminal so far; to be
    // asked once it waits, when it writes nothing more. A mark written to the
    // terminal now comes out after all that the program wrote before it, so
    // what came before the mark is all of it: no wait for silence.
    void drawAllWritten()
    {
        static const std::string mark = "\x1b_all written\x1b\\"; // a terminal ignores it
        const int terminalEnd = open(ptsname(typing), O_WRONLY | O_NOCTTY);
        ASSERT_GE(terminalEnd, 0);
        const bool marked =
            write(terminalEnd, mark.data(), mark.size()) == static_cast<ssize_t>(mark.size());
        close(terminalEnd);
        ASSERT_TRUE(marked);
        std::string all, bytes;
        const auto deadline = Clock::now() + patience;
        while (all.find(mark) == std::string::npos && readMore(deadline, bytes))
            all += bytes;
        const size_t at = all.find(mark);
        ASSERT_NE(at, std::string::npos) << "the mark never came back";
        all.erase(at, mark.size());
        drawn.draw(all.data(), all.size());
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
        return exitStatusOf(status);
    }

    std::string screen;
    Screen drawn;
    std::vector<std::string> launch; // how to start it, when not plainly
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, const char *>> environment; // a null value unsets

  protected:
    // A pseudo-terminal of `rows` by `columns`: the test types to and reads
    // from `typing`, and the program gets `terminal`.
    // A new run ends the one before, which a failed assertion may have left.
    bool openTerminal()
    {
        stop();
        winsize size{rows, columns, 0, 0};
        if (openpty(&typing, &terminal, nullptr, nullptr, &size) != 0)
            return false;
        fcntl(typing, F_SETFD, FD_CLOEXEC); // the test's end only
        reading = typing;
        return true;
    }

    // Starts the program with the descriptors given (-1: the terminal's).
    // The terminal is named, and no ~/.editrc rebinds keys, so that every
    // run draws the same screen.
    void start(std::array<int, 3> descriptors, const std::string &term = "xterm",
               const std::string &editrc = "/dev/null")
    {
        Start how;
        how.words = launch.empty() ? command() : launch; // under DIAGONALA_WRAPPER too
        how.words.insert(how.words.end(), arguments.begin(), arguments.end());
        how.in = descriptors[0];
        how.out = descriptors[1];
        how.err = descriptors[2];
        how.terminal = terminal;
        how.environment = {{"TERM", term.c_str()}, {"EDITRC", editrc.c_str()}};
        how.environment.insert(how.environment.end(), environment.begin(), environment.end());
        pid = startProgram(how);
        ASSERT_GE(pid, 0);
        if (terminal >= 0)
            close(terminal);
        terminal = -1;
    }

    pid_t pid = -1;
    int typing = -1, reading = -1, terminal = -1;
};

class Console : public Dialogue, public testing::WithParamInterface<Session>
{
  protected:
    void play(const Session &session)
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
};

inline std::string caseName(const testing::TestParamInfo<Session> &info)
{
    return info.param.name;
}

// The sessions that read the same with the line editor and without it, and
// the line editor's own; the Windows console replays some of them.
extern const std::vector<Session> everywhere, lineEditor;

// --explain's colours, a row of the drawing a string (see Screen::colours):
// where colour is welcome, and where it is not.
inline const std::vector<std::string> coloured = {" r  g .G.", " r .G. g", ".R. g  g"},
                                      plain = {" .  . ...", " . ... .", "... .  ."};
