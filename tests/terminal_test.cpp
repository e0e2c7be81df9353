// Sessions at a terminal, as a person meets them: typed, pasted, edited,
// recalled, refused and asked again, read from the screen a terminal draws.
#include "terminal.h"

#include <regex>

using namespace texts;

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

TEST_P(Console, ShowsTheSessionAndEndsWithItsStatus)
{
    play(GetParam());
}

constexpr Way resizedFirst = Way::resizedFirst;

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
    // A typo mid-row takes back the whole row: the message follows the typed
    // line, then the prompt for the row's first element.
    Session{"TypoMidRow",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"1 x 7 7\n", "1 x 7 7\ndiagonala: a[1][2]: nu este un numar intreg: x\na[1][1]="},
             {"1 0\n", "1 0\na[2][1]="},
             {"0 0\n", "0 0\n" + noneOne + someZeroLine}},
            0},
    // The row retyped after a typo fills the row, not the elements after
    // the refused one.
    Session{"RetypedRowAfterATypo",
            {{"", order},
             {"3\n", "3\na[1][1]="},
             {"0 0 1\n", "0 0 1\na[2][1]="},
             {"0 l 0\n", "0 l 0\ndiagonala: a[2][2]: nu este un numar intreg: l\na[2][1]="},
             {"0 1 0\n", "0 1 0\na[3][1]="},
             {"1 0 0\n", "1 0 0\n" + allOne + allZero}},
            0},
    // A line that began with the order takes the order back too.
    Session{"TypoOnTheOrdersLine",
            {{"", order},
             {"2 1 0 x\n", "2 1 0 x\ndiagonala: a[2][1]: nu este un numar intreg: x\n" + order},
             {"1 1\n", "1 1\n" + allOne + noneZero}},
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
    // A typo in a paste's second line: that line is taken back, the rest of
    // the paste dropped, and the line's first element asked again.
    Session{"TypoInsideAPasteAsksAgain",
            {{"", order},
             {"3\n", "3\na[1][1]="},
             {"0 0 1\n0 x 0\n1 0 0\n",
              "0 0 1\na[2][1]=0 x 0\ndiagonala: a[2][2]: nu este un numar intreg: x\na[2][1]="},
             {"0 1 0\n", "0 1 0\na[3][1]="},
             {"1 0 0\n", "1 0 0\n" + allOne + allZero}},
            0},
    // A whole matrix pasted on one line after the order: all of it goes back.
    Session{"TypoInAMatrixOnOneLine",
            {{"", order},
             {"2\n", "2\na[1][1]="},
             {"0 1 1 z\n", "0 1 1 z\ndiagonala: a[2][2]: nu este un numar intreg: z\na[1][1]="},
             {"0 1 1 0\n", "0 1 1 0\n" + allOne + allZero}},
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
#endif

// A terminal in its own line mode, as a build without a line editor reads it:
// such a build of the program, made beside the tests and linked dynamically.
class LineModeConsole : public Console
{
  protected:
    void SetUp() override { launch = {DIAGONALA_LINE_MODE}; }
};

class LineModeDialogue : public Dialogue
{
  protected:
    void SetUp() override { launch = {DIAGONALA_LINE_MODE}; }
};

TEST_P(LineModeConsole, ShowsTheSessionAndEndsWithItsStatus)
{
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Everywhere, LineModeConsole, testing::ValuesIn(everywhere), caseName);

// With the rules of the Windows console and the page, a line longer than
// one read (here every line, three bytes a read) reads and shows as one
// line: no prompt in the middle of it, and a refusal drops the rest of it.
class SmallReadsConsole : public Console
{
  protected:
    void SetUp() override { launch = {DIAGONALA_SMALL_READS}; }
};

TEST_P(SmallReadsConsole, ShowsTheSessionAndEndsWithItsStatus)
{
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Everywhere, SmallReadsConsole, testing::ValuesIn(everywhere), caseName);

constexpr Way lookedAtOnceWaiting = Way::lookedAtOnceWaiting;

// Text sent with Ctrl-D instead of Enter leaves the cursor mid-line, and the
// next prompt and the message each start a line.
INSTANTIATE_TEST_SUITE_P(
    LineMode, LineModeConsole,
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

// What a paste shows, less one prompt at the start of a line in front of
// the pasted line it asks for. Whether such a prompt slips in depends on how
// much of the paste the terminal has passed on when the program looks,
// which no test controls; prompts piled up, or one in front of a verdict,
// still show.
static std::string withoutPrompts(const std::string &screen)
{
    static const std::regex prompt(R"((^|\n)a\[[0-9]+\]\[[0-9]+\]=([-+0-9]))");
    return std::regex_replace(screen, prompt, "$1$2");
}

TEST_F(LineModeDialogue, PastedMatrixShowsAsPastedThenTheVerdicts)
{
    startInTerminal();
    ASSERT_TRUE(showsExactly(order)) << screen;
    ASSERT_TRUE(type("3\n0 0 1\n0 1 0\n1 0 0\n"));
    const std::string pasted = order + "3\n0 0 1\n0 1 0\n1 0 0\n" + allOne + allZero;
    EXPECT_TRUE(showsExactly(pasted, withoutPrompts)) << screen;
    EXPECT_EQ(exitStatus(), 0);
}

// macOS's poll() does not support terminals and answers POLLNVAL at once:
// that is no input waiting, and every prompt still shows.
TEST_F(LineModeDialogue, PollRefusingTerminalsHidesNoPrompt)
{
    environment = {{"LD_PRELOAD", DIAGONALA_POLL_AS_MACOS},
                   {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    startInTerminal();
    std::string expected = order;
    ASSERT_TRUE(screenShows(expected)) << drawn.text();
    for (auto [typed, shown] : {std::pair<const char *, std::string>{"2\n", "2\na[1][1]="},
                                {"1 0\n", "1 0\na[2][1]="},
                                {"1\n", "1\na[2][2]="},
                                {"0\n", "0\n" + someOne + someZeroLine}}) {
        ASSERT_TRUE(type(typed));
        ASSERT_TRUE(screenShows(expected += shown)) << drawn.text();
    }
    EXPECT_EQ(exitStatus(), 0);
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
// Typed at a terminal, written to a file or pipe, which a script may read:
// every prompt, in order, once per question (an empty line asks nothing new,
// a refused answer asks again), and not a byte for the terminal's sake.
TEST_F(Dialogue, TypedInputWithOutputPipedGetsEveryPromptAndNothingMore)
{
    typedWithOutputPiped();
}
