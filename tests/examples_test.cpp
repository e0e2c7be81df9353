// Every session and pipe that a document shows runs here against the
// program, and what it writes is compared with what the document says, as
// cram and doctest do: a text changed in the program alone fails, naming each
// document and line that still shows the old one. An example is a literal
// block (indented by four blanks in Markdown, .Bd -literal in a manual page)
// whose first line is a command: "$ diagonala [options]", a session at a
// terminal, in which what follows each prompt is typed; or "$ COMMAND |
// diagonala", a pipe. A session may end at a prompt that waits.
#include "terminal.h"

#include <fstream>
#include <sstream>

namespace
{

struct Example {
    int line;                       // of the command, counted from 1
    std::string command;            // after "$ "
    std::vector<std::string> shown; // the lines after it
};

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// The literal blocks of a Markdown document or a manual page that start
// with a command.
std::vector<Example> examplesOf(const std::string &path)
{
    std::ifstream file(path);
    const bool manual = path.size() > 2 && path.compare(path.size() - 2, 2, ".1") == 0;
    std::vector<Example> examples;
    std::vector<std::string> block;
    int number = 0, first = 0;
    bool inBlock = false;
    auto end = [&] {
        if (!block.empty() && startsWith(block[0], "$ "))
            examples.push_back({first, block[0].substr(2), {block.begin() + 1, block.end()}});
        block.clear();
        inBlock = false;
    };
    for (std::string line; std::getline(file, line);) {
        number++;
        if (manual) {
            if (startsWith(line, ".Bd -literal")) {
                inBlock = true;
                first = number + 1;
            } else if (startsWith(line, ".Ed"))
                end();
            else if (inBlock) {
                for (size_t at; (at = line.find("\\-")) != std::string::npos;)
                    line.erase(at, 1);
                block.push_back(line);
            }
        } else if (startsWith(line, "    ")) {
            if (block.empty())
                first = number;
            block.push_back(line.substr(4));
        } else
            end();
    }
    end();
    return examples;
}

std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The words of a command line, split at blanks (the examples quote nothing).
std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> all;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        all.push_back(word);
    return all;
}

bool namesTheProgram(const std::string &word)
{
    return word == "diagonala" || word == "build/diagonala";
}

class Documents : public Dialogue, public testing::WithParamInterface<const char *>
{
  protected:
    void SetUp() override { launch = {DIAGONALA}; }

    // Where an example's line stands, for a failure's message.
    std::string at(const Example &example, size_t shownLine) const
    {
        return std::string(GetParam()) + ":" + std::to_string(example.line + 1 + shownLine);
    }

    // "$ COMMAND | diagonala [options]": what the command writes, piped into
    // the program; its output and errors, as a terminal shows them.
    void pipe(const Example &example)
    {
        const size_t bar = example.command.rfind('|');
        std::vector<std::string> right = words(example.command.substr(bar + 1));
        ASSERT_TRUE(!right.empty() && namesTheProgram(right[0])) << at(example, 0);
        std::string input;
        if (FILE *left = popen(example.command.substr(0, bar).c_str(), "r")) {
            char buffer[4096];
            for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, left)) > 0;)
                input.append(buffer, got);
            pclose(left);
        }
        Result r = run(input, Destination::withErrors, {right.begin() + 1, right.end()});
        compare(example, split(r.out));
    }

    // "$ diagonala [options]": typed at a terminal, a line of the document at
    // a time, once the program waits for it.
    void session(const Example &example)
    {
        if (!tellsSystemCalls())
            GTEST_SKIP() << "this system does not tell what a process waits in";
        const std::vector<std::string> all = words(example.command);
        arguments = {all.begin() + 1, all.end()};
        drawn.reset();
        startInTerminal();
        const std::vector<std::string> &shown = example.shown;
        while (waitsForInput()) {
            drawAllWritten();
            const VTermPos cursor = drawn.cursor();
            const size_t row = static_cast<size_t>(cursor.row);
            std::string prompt = row < split(drawn.text()).size() ? split(drawn.text())[row] : "";
            prompt.resize(static_cast<size_t>(cursor.col), ' ');
            compare(example, split(drawn.text()), row);
            ASSERT_LT(row, shown.size())
                << at(example, row) << ": the program asks more: " << prompt;
            ASSERT_TRUE(startsWith(shown[row], prompt))
                << at(example, row) << ": the document shows \"" << shown[row]
                << "\", the program asks \"" << prompt << "\"";
            if (row + 1 == shown.size() && shown[row] == prompt)
                return; // the example ends at a prompt that waits
            ASSERT_TRUE(type(shown[row].substr(prompt.size()) + "\n"));
            // Once the line shows ended, the terminal has taken it (a write
            // to a terminal reaches it a moment later).
            std::string bytes;
            const auto deadline = Clock::now() + patience;
            while (static_cast<size_t>(drawn.cursor().row) == row && readMore(deadline, bytes))
                drawn.draw(bytes.data(), bytes.size());
        }
        drawAllWritten();
        compare(example, split(drawn.text()));
    }

    // Waits until the program waits for input with nothing typed left
    // unread; false once it has ended, or patience runs out.
    bool waitsForInput()
    {
        const std::string process = "/proc/" + std::to_string(pid);
        const int typedTo = open(ptsname(typing), O_RDWR | O_NOCTTY);
        bool waits = false;
        for (auto deadline = Clock::now() + patience; !waits && Clock::now() < deadline;) {
            std::ifstream stat(process + "/stat"), call(process + "/syscall");
            std::string state;
            std::getline(stat, state);
            const size_t named = state.rfind(')');
            if (named == std::string::npos || state.compare(named, 3, ") Z") == 0)
                break; // it has ended
            long number = -1, fd = -1;
            int unread = -1;
            call >> number >> std::hex >> fd;
            waits = number == SYS_read && fd == STDIN_FILENO &&
                    ioctl(typedTo, FIONREAD, &unread) == 0 && unread == 0;
            if (!waits)
                usleep(1000);
        }
        close(typedTo);
        return waits;
    }

    // The lines the program showed, the first `count` of them or all,
    // against the document's.
    void compare(const Example &example, const std::vector<std::string> &lines,
                 size_t count = std::string::npos)
    {
        const std::vector<std::string> &shown = example.shown;
        const size_t checked = std::min(count, std::max(lines.size(), shown.size()));
        for (size_t i = 0; i < checked; i++) {
            const std::string document = i < shown.size() ? shown[i] : "(nothing)";
            const std::string program = i < lines.size() ? lines[i] : "(nothing)";
            EXPECT_EQ(document, program)
                << at(example, i) << ": the document shows what the program does not";
            if (document != program)
                return;
        }
    }
};

TEST_P(Documents, ShowWhatTheProgramDoes)
{
    const std::vector<Example> examples = examplesOf(std::string(SOURCE_DIR "/") + GetParam());
    ASSERT_FALSE(examples.empty()) << GetParam() << " shows no example";
    for (const Example &example : examples) {
        SCOPED_TRACE(at(example, static_cast<size_t>(-1)) + ": $ " + example.command);
        if (example.command.find('|') != std::string::npos)
            pipe(example);
        else if (namesTheProgram(words(example.command)[0]))
            session(example);
        else
            ADD_FAILURE() << "an example that runs no diagonala";
        if (HasFatalFailure())
            return;
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Documents,
                         testing::Values("README.md", "docs/using.md", "docs/ghid.md",
                                         "diagonala.1", "diagonala.ro.1"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
