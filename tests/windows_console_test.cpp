// The Windows console: the Windows program under wine on the pseudo-terminal.
// Started through cmd, as from a shell, it shares its console and never
// waits for Enter; started alone, as by a double-click, it does.
#include "terminal.h"

using namespace texts;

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

// The names that named() looked for and found in no table.
static std::vector<std::string> notFound;

// The sessions of the terminal's tables that hold at a Windows console too,
// and `more` of its own. A name that no table has is kept in notFound, so
// that a renamed session fails a test instead of being left out unseen.
static std::vector<Session> named(std::initializer_list<std::string> names,
                                  std::vector<Session> more)
{
    std::vector<Session> found = more;
    for (const std::string &name : names) {
        const Session *session = nullptr;
        for (const auto *table : {&everywhere, &lineEditor})
            for (const Session &candidate : *table)
                if (candidate.name == name)
                    session = &candidate;
        if (session)
            found.push_back(*session);
        else
            notFound.push_back(name);
    }
    return found;
}

TEST_P(WindowsConsole, ShowsTheSessionFromAShell)
{
    fromAShell();
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, WindowsConsole,
    testing::ValuesIn(named({"RowALine", "TypoMidRow", "RetypedRowAfterATypo",
                             "TypoOnTheOrdersLine", "RefusedOrderIsAskedAgain",
                             "PasteWithoutItsLastLineBreak", "TypoInsideAPasteAsksAgain",
                             "TypoInAMatrixOnOneLine", "EditWithLeft", "RecallWithUp"},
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

// It holds on every system, so that a rename shows wherever the tests run.
TEST(WindowsConsoleSessions, AreAllFoundInTheTerminalsTables)
{
    for (const std::string &name : notFound)
        ADD_FAILURE() << "no session named " << name;
}

static const std::string pressEnter = "Apasati Enter pentru a inchide fereastra.";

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

// Ctrl-C while it waits ends the run with the status it had. (wine's
// console drops a typed Ctrl-Z, so no run there ends with status 1 before the
// wait: the status kept starts at 1, which this test then tells from 0.)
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
// The Windows console draws colour once its virtual terminal processing is on.
TEST_F(WindowsConsole, ExplainDrawsTheMatrixInColour)
{
    fromAShell();
    environment = {{"NO_COLOR", nullptr}};
    explain(coloured);
}
