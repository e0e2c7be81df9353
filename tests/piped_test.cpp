// The program as a script or grader meets it: numbers piped in, exact bytes out.
#include "run.h"
#include "texts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace texts;

// The prompts of a whole matrix of order n, row by row.
std::string prompts(int n)
{
    std::string text = order;
    for (int r = 1; r <= n; r++)
        for (int c = 1; c <= n; c++)
            text += "a[" + std::to_string(r) + "][" + std::to_string(c) + "]=";
    return text;
}

// Order n with ones on the secondary diagonal and zeros elsewhere, in rows.
std::string antiIdentity(int n)
{
    std::string text = std::to_string(n) + "\n";
    for (int r = 0; r < n; r++)
        for (int c = 0; c < n; c++) {
            text += c == n - 1 - r ? '1' : '0';
            text += c == n - 1 ? '\n' : ' ';
        }
    return text;
}

struct Case {
    const char *name;
    std::string input, out;
    int status;
    std::string err;
    std::vector<std::string> args = {};
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class Piped : public testing::TestWithParam<Case>
{
};

TEST_P(Piped, WritesExactlyTheExpectedBytes)
{
    const Case &c = GetParam();
    Result r = run(c.input, Destination::captured, c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
}

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, Piped,
    testing::Values(
        Case{"OrderZero", "0\n", order + noneOne + noneZero, 0, ""},
        Case{"NegativeOrder", "-5\n", order + noneOne + noneZero, 0, ""},
        Case{"SmallestOrder", "-2147483648\n", order + noneOne + noneZero, 0, ""},
        Case{"OrderOneWithOne", "1\n1\n", order + "a[1][1]=" + allOne + noneZero, 0, ""},
        Case{"OrderOneWithZero", "1\n0\n", order + "a[1][1]=" + noneOne + noneZero, 0, ""},
        Case{"AntiIdentity", "3\n0 0 1\n0 1 0\n1 0 0\n",
             order + "a[1][1]=a[1][2]=a[1][3]=a[2][1]=a[2][2]=a[2][3]=a[3][1]=a[3][2]=a[3][3]=" +
                 allOne + allZero,
             0, ""},
        Case{"IdentityCountsOnlyTheSecondaryDiagonal", "3\n1 0 0\n0 1 0\n0 0 1\n",
             prompts(3) + someOne + someZero, 0, ""},
        Case{"AllFives", "2\n5 5\n5 5\n",
             order + "a[1][1]=a[1][2]=a[2][1]=a[2][2]=" + noneOne + noneZero, 0, ""},
        Case{"OnlyExactlyOneCounts", "3\n0 0 -1\n0 11 0\n2 0 0\n", prompts(3) + noneOne + allZero,
             0, ""},
        Case{"OneZeroOffTheDiagonal", "2\n0 1\n1 7\n", prompts(2) + allOne + someZero, 0, ""},
        Case{"SignsAndLeadingZeros", "+02\n5 +1\n0001 -0\n", prompts(2) + allOne + someZero, 0, ""},
        Case{"ExtremeInts", "2\n2147483647 1\n1 -2147483648\n", prompts(2) + allOne + noneZero, 0,
             ""},
        Case{"LongLeadingZeros", "1\n" + std::string(100, '0') + "1\n",
             order + "a[1][1]=" + allOne + noneZero, 0, ""},
        Case{"LargestOrder", antiIdentity(largestOrder), prompts(largestOrder) + allOne + allZero,
             0, ""}),
    caseName);

// However the numbers are spread over lines, they are read the same.
INSTANTIATE_TEST_SUITE_P(Layouts, Piped,
                         testing::Values(Case{"OneLine", "3 0 0 1 0 1 0 1 0 0",
                                              prompts(3) + allOne + allZero, 0, ""},
                                         Case{"OneNumberALine", "3\n0\n0\n1\n0\n1\n0\n1\n0\n0\n",
                                              prompts(3) + allOne + allZero, 0, ""},
                                         Case{"CrLf", "3\r\n0 0 1\r\n0 1 0\r\n1 0 0\r\n",
                                              prompts(3) + allOne + allZero, 0, ""},
                                         Case{"TabsAndBlankLines", "\n\t3\n\n0\t0\t1\v0 1 0\f1 0 0",
                                              prompts(3) + allOne + allZero, 0, ""}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    RefusedInput, Piped,
    testing::Values(
        Case{"Empty", "", order, 1, "diagonala: ordinul: lipseste, intrarea s-a terminat\n"},
        Case{"OnlyBlanks", " \n\t\n", order, 1,
             "diagonala: ordinul: lipseste, intrarea s-a terminat\n"},
        Case{"EndsMidMatrix", "2\n1 0\n1", prompts(2), 1,
             "diagonala: a[2][2]: lipseste, intrarea s-a terminat\n"},
        Case{"TrailingLetters", "12abc\n", order, 1,
             "diagonala: ordinul: nu este un numar intreg: 12abc\n"},
        Case{"Decimal", "2\n1 3.5 0 0\n", order + "a[1][1]=a[1][2]=", 1,
             "diagonala: a[1][2]: nu este un numar intreg: 3.5\n"},
        Case{"Hexadecimal", "0x10\n", order, 1,
             "diagonala: ordinul: nu este un numar intreg: 0x10\n"},
        Case{"Word", "abc\n", order, 1, "diagonala: ordinul: nu este un numar intreg: abc\n"},
        Case{"SignAlone", "1\n-\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: nu este un numar intreg: -\n"},
        Case{"TwoSigns", "+-1\n", order, 1, "diagonala: ordinul: nu este un numar intreg: +-1\n"},
        Case{"SignAfterDigits", "1-\n", order, 1,
             "diagonala: ordinul: nu este un numar intreg: 1-\n"},
        Case{"AboveInt", "1\n2147483648\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: prea mare (cel mult 2147483647): 2147483648\n"},
        Case{"BelowInt", "1\n-2147483649\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: prea mic (cel putin -2147483648): -2147483649\n"},
        Case{"ElevenDigitsAboveInt", "1\n21474836470\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: prea mare (cel mult 2147483647): 21474836470\n"},
        Case{"ElevenDigitsBelowInt", "1\n-21474836480\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: prea mic (cel putin -2147483648): -21474836480\n"},
        Case{"OrderAboveTheLargest", aboveLargest + "\n", order, 1, tooLarge(aboveLargest)},
        Case{"OrderIntMax", "2147483647\n", order, 1, tooLarge("2147483647")},
        Case{"LongWordIsCutShort", "1\n" + std::string(40, '7') + "\n", order + "a[1][1]=", 1,
             "diagonala: a[1][1]: prea mare (cel mult 2147483647): " + std::string(32, '7') +
                 "...\n"},
        Case{"WordOf32IsShownWhole", std::string(32, 'x'), order, 1,
             "diagonala: ordinul: nu este un numar intreg: " + std::string(32, 'x') + "\n"},
        Case{"WordOf33IsCut", std::string(33, 'x'), order, 1,
             "diagonala: ordinul: nu este un numar intreg: " + std::string(32, 'x') + "...\n"},
        Case{"ControlBytesAreNotEchoed", "\x1b[2J\xc3\xa9\n", order, 1,
             "diagonala: ordinul: nu este un numar intreg: ?[2J??\n"}),
    caseName);

// --explain draws the matrix on lines of its own before the verdicts, the
// secondary diagonal marked, columns as wide as the widest number; a pipe
// never gets colour. Nothing else changes.
const std::vector<std::string> explain = {"--explain"};
INSTANTIATE_TEST_SUITE_P(
    Explain, Piped,
    testing::Values(
        Case{"AntiIdentity", "3\n0 0 1\n0 1 0\n1 0 0\n",
             prompts(3) + "\n 0  0 [1]\n 0 [1] 0\n[1] 0  0\n" + allOne + allZero, 0, "", explain},
        Case{"WidestNumbers", "2 -2147483648 1 1 2147483647",
             prompts(2) + "\n -2147483648           [1]\n          [1]  2147483647\n" + allOne +
                 noneZero,
             0, "", explain},
        Case{"OrderOne", "1\n7\n", prompts(1) + "\n[7]\n" + noneOne + noneZero, 0, "", explain},
        Case{"LastVerdictStillUnterminated", "2\n1 0\n0 0\n",
             prompts(2) + "\n 1 [0]\n[0] 0\n" + noneOne + someZero, 0, "", explain},
        Case{"OrderZeroDrawsNothing", "0\n", order + noneOne + noneZero, 0, "", explain},
        Case{"RefusedAnswerDrawsNothing", "2\n1 x\n", order + "a[1][1]=a[1][2]=", 1,
             "diagonala: a[1][2]: nu este un numar intreg: x\n", explain}),
    caseName);

// --steps writes the pass on lines of its own before the verdicts, an
// element a line in the order the pass visits them, each with both counts
// after it, then the comparisons that choose each verdict, as far as they
// are made; after the drawing, with --explain. Nothing else changes.
const std::vector<std::string> steps = {"--steps"};
INSTANTIATE_TEST_SUITE_P(
    Steps, Piped,
    testing::Values(Case{"EachKindOfStep", "2\n0 1\n5 7\n",
                         prompts(2) +
                             "\na[1][1]=0: in afara DP, este 0, h creste: k=0 h=1\n"
                             "a[1][2]=1: pe DP, este 1, k creste: k=1 h=1\n"
                             "a[2][1]=5: pe DP, nu este 1: k=1 h=1\n"
                             "a[2][2]=7: in afara DP, nu este 0: k=1 h=1\n"
                             "k == 0: 1 == 0, nu\nk == n: 1 == 2, nu\n" +
                             someOne + "h == 0: 1 == 0, nu\nh >= n*n-n: 1 >= 2, nu\n" + someZero,
                         0, "", steps},
                    Case{"AllOneAllZero", "2 0 1 1 0",
                         prompts(2) +
                             "\na[1][1]=0: in afara DP, este 0, h creste: k=0 h=1\n"
                             "a[1][2]=1: pe DP, este 1, k creste: k=1 h=1\n"
                             "a[2][1]=1: pe DP, este 1, k creste: k=2 h=1\n"
                             "a[2][2]=0: in afara DP, este 0, h creste: k=2 h=2\n"
                             "k == 0: 2 == 0, nu\nk == n: 2 == 2, da\n" +
                             allOne + "h == 0: 2 == 0, nu\nh >= n*n-n: 2 >= 2, da\n" + allZero,
                         0, "", steps},
                    Case{"OrderZeroComparesOnly", "0\n",
                         order + "\nk == 0: 0 == 0, da\n" + noneOne + "h == 0: 0 == 0, da\n" +
                             noneZero,
                         0, "", steps},
                    Case{"AfterTheDrawing",
                         "1 1",
                         prompts(1) +
                             "\n[1]\na[1][1]=1: pe DP, este 1, k creste: k=1 h=0\n"
                             "k == 0: 1 == 0, nu\nk == n: 1 == 1, da\n" +
                             allOne + "h == 0: 0 == 0, da\n" + noneZero,
                         0,
                         "",
                         {"--steps", "--explain"}},
                    Case{"RefusedAnswerStepsNothing", "1 x\n", order + "a[1][1]=", 1,
                         "diagonala: a[1][1]: nu este un numar intreg: x\n", steps}),
    caseName);

// A verdict that could not be written is a failure, not a success.
void expectOutputFailure(Destination output)
{
    for (auto args : {std::vector<std::string>{}, std::vector<std::string>{"--help"}}) {
        Result r = run("1\n1\n", output, args);
        EXPECT_EQ(r.err, "diagonala: iesirea standard nu a putut fi scrisa\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(Output, UnwritableEndsWithStatusOne)
{
    expectOutputFailure(Destination::unwritable);
}

TEST(Output, FullDeviceEndsWithStatusOne)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "this system has no /dev/full to write to";
    expectOutputFailure(Destination::full);
}

// A reader that has gone ends the program as it ends cat: by SIGPIPE, with
// nothing on standard error.
TEST(Output, ReaderGoneEndsItAsItEndsCat)
{
    Result r = run("1\n1\n", Destination::readerGone);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 128 + SIGPIPE);
}

// A refused answer's message follows the prompts already written, as both
// streams read on one screen or in one file.
TEST(Output, MessageFollowsThePromptsBeforeIt)
{
    Result r = run("3\n0 0 x\n", Destination::withErrors);
    EXPECT_EQ(r.out,
              order + "a[1][1]=a[1][2]=a[1][3]=diagonala: a[1][3]: nu este un numar intreg: x\n");
    EXPECT_EQ(r.status, 1);
}

// A refusal is reported once, even when standard output fails as well: the
// run already ends with status 1.
TEST(Output, RefusalWithOutputFailingIsReportedOnce)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "this system has no /dev/full to write to";
    Result r = run("x\n", Destination::full);
    EXPECT_EQ(r.err, "diagonala: ordinul: nu este un numar intreg: x\n");
    EXPECT_EQ(r.status, 1);
}

// The system failing the program on purpose: strace makes one of its calls
// fail, or come back short, and the run must still keep its promises.
const std::string orderThree = "3 0 0 1 0 1 0 1 0 0";

// Which call of `call` (counted from 1) is the run's first on descriptor
// `fd`: a dynamically linked program's loader reads and writes before it.
int firstCallOn(const std::string &call, int fd, const std::string &input)
{
    std::string calls;
    runWithFaults(input, {"trace=" + call}, &calls);
    std::istringstream lines(calls);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(call + "(", 0) == 0) {
            count++;
            if (line.rfind(call + "(" + std::to_string(fd) + ",", 0) == 0)
                return count;
        }
    return 0;
}

struct Fault {
    const char *name;
    std::string input, call;
    int fd;
    std::string fault; // as strace's inject= takes it, less the call and when
    int times;         // how many of the calls in a row, from the first on fd
    std::string out;
    int status;
    std::string err;
};

void PrintTo(const Fault &f, std::ostream *os)
{
    *os << f.name;
}

class Faults : public testing::TestWithParam<Fault>
{
  protected:
    void SetUp() override
    {
        if (std::string why = whyNoFaults(); !why.empty())
            GTEST_SKIP() << why;
    }
};

TEST_P(Faults, KeepThePromise)
{
    const Fault &f = GetParam();
    int first = firstCallOn(f.call, f.fd, f.input);
    ASSERT_GT(first, 0) << "no " << f.call << " on descriptor " << f.fd;
    std::string when = std::to_string(first) + ".." + std::to_string(first + f.times - 1);
    std::string calls;
    Result r = runWithFaults(
        f.input, {"trace=" + f.call, "inject=" + f.call + ":" + f.fault + ":when=" + when}, &calls);
    // Every fault went to the call meant, as many as meant.
    std::istringstream lines(calls);
    int injected = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(INJECTED)") != std::string::npos) {
            injected++;
            ASSERT_EQ(line.rfind(f.call + "(" + std::to_string(f.fd) + ",", 0), 0u)
                << "the fault went to another call:\n"
                << calls;
        }
    }
    ASSERT_EQ(injected, f.times) << calls;
    EXPECT_EQ(r.out, f.out);
    EXPECT_EQ(r.err, f.err);
    EXPECT_EQ(r.status, f.status);
}

const std::string whole = prompts(3) + allOne + allZero;
INSTANTIATE_TEST_SUITE_P(
    Injected, Faults,
    testing::Values(
        // A signal that interrupts a call is no failure: it is made again.
        Fault{"InterruptedWrite", orderThree, "write", 1, "error=EINTR", 1, whole, 0, ""},
        Fault{"InterruptedWrites", orderThree, "write", 1, "error=EINTR", 3, whole, 0, ""},
        Fault{"InterruptedRead", "1 1", "read", 0, "error=EINTR", 1,
              order + "a[1][1]=" + allOne + noneZero, 0, ""},
        // strace answers in place of the call, which writes nothing: the bytes
        // it says were written are missing, and the rest follows once, from
        // where the short writes stopped.
        Fault{"ShortWrites", orderThree, "write", 1, "retval=1", 3, whole.substr(3), 0, ""},
        Fault{"ShortWrite", orderThree, "write", 1, "retval=40", 1, whole.substr(40), 0, ""},
        // A write that failed stays failed: nothing is written after it, and
        // the run says so once.
        Fault{"FailedWrite", orderThree, "write", 1, "error=EIO", 1, "", 1,
              "diagonala: iesirea standard nu a putut fi scrisa\n"},
        Fault{"FailedRead", orderThree, "read", 0, "error=EIO", 1, order, 1,
              "diagonala: intrarea standard nu a putut fi citita\n"}),
    [](const testing::TestParamInfo<Fault> &info) { return std::string(info.param.name); });

// What is written gathers and goes out in as few writes as the dialogue
// allows: piped, each verdict line is flushed, and nothing before.
TEST(Output, PipedRunWritesOnceForEachVerdict)
{
    if (std::string why = whyNoFaults(); !why.empty())
        GTEST_SKIP() << why;
    for (const std::string &input : {orderThree, orderThree + "\n"}) {
        std::string calls;
        Result r = runWithFaults(input, {"trace=write"}, &calls);
        EXPECT_EQ(r.out, whole);
        std::istringstream lines(calls);
        std::vector<std::string> writes;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("write(1,", 0) == 0)
                writes.push_back(line);
        EXPECT_EQ(writes.size(), 2u) << calls;
    }
}

// Input that cannot be read is no end of input: the run ends at once, with
// its own message, and never waits or retries.
TEST(Input, UnreadableEndsWithStatusOne)
{
    for (Source source : {Source::directory, Source::writeOnly}) {
        Result r = run("", Destination::captured, {}, source);
        EXPECT_EQ(r.out, order);
        EXPECT_EQ(r.err, "diagonala: intrarea standard nu a putut fi citita\n");
        EXPECT_EQ(r.status, 1);
    }
}

// The whole --help text: a line dropped from it would go unnoticed otherwise.
// --help answers wherever it stands, before --version too, and reads nothing:
// standard input is a directory here, which no read could take.
TEST(Arguments, HelpDescribesTheProgramWithoutReadingInput)
{
    const std::vector<std::string> lines[] = {
        {"--help"}, {"-h"}, {"--explain", "--help"}, {"--version", "--help"}, {"--help", "extra"}};
    for (const auto &args : lines) {
        Result r = run("", Destination::captured, args, Source::directory);
        EXPECT_EQ(r.out, help(programEdits())) << args[0];
        EXPECT_EQ(r.err, args.back() == "extra" ? unknown("extra") : "") << args[0];
        EXPECT_EQ(r.status, 0) << args[0];
    }
}

// The project's version, as tools/version reads it.
std::string projectVersion()
{
    std::string version;
    if (FILE *said = popen(SOURCE_DIR "/tools/version", "r")) {
        char line[64];
        if (std::fgets(line, sizeof line, said))
            version = line;
        pclose(said);
    }
    if (!version.empty() && version.back() == '\n')
        version.pop_back();
    return version;
}

TEST(Arguments, VersionIsTheProjectVersion)
{
    const std::string version = projectVersion();
    ASSERT_NE(version, "") << "tools/version gave no version";
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"--version"}, {"--explain", "--version"}}) {
        Result r = run("", Destination::captured, args, Source::directory);
        EXPECT_EQ(r.out, "diagonala " + version + "\n");
        EXPECT_EQ(r.status, 0);
    }
}

// An argument that names no option is told, one line each, and changes
// nothing else: a script that passes one gets the same bytes and status.
TEST(Arguments, UnknownOnesAreToldAndChangeNothingElse)
{
    const std::string longWord(40, 'x'), shownLong = std::string(32, 'x') + "...";
    const struct {
        std::vector<std::string> args;
        std::string input, out, err;
        int status;
    } cases[] = {
        {{"--explian"}, "1\n1\n", order + "a[1][1]=" + allOne + noneZero, unknown("--explian"), 0},
        {{"3", "-x"},
         "1 1",
         order + "a[1][1]=" + allOne + noneZero,
         unknown("3") + unknown("-x"),
         0},
        {{longWord, "a\tb"},
         "0",
         order + noneOne + noneZero,
         unknown(shownLong) + unknown("a?b"),
         0},
        {{"extra"},
         "x",
         order,
         unknown("extra") + "diagonala: ordinul: nu este un numar intreg: x\n",
         1}};
    for (const auto &c : cases) {
        Result r = run(c.input, Destination::captured, c.args);
        EXPECT_EQ(r.out, c.out) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.status, c.status) << c.args[0];
    }
}

} // namespace
