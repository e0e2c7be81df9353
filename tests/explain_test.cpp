// --explain at a terminal: the matrix drawn before the verdicts, the diagonal
// marked, and coloured only where colour is welcome: green where an element
// is as the verdicts ask (1 on the diagonal, 0 off it), red where it is not,
// bold on the diagonal.
#include "terminal.h"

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

// Typed at a terminal with the output piped, the drawing starts a line of its
// own after the prompts, as when the numbers are piped in: the bytes do not
// depend on how the answers were split into lines, since only a terminal's
// own cursor moves with what is typed.
TEST_F(Dialogue, ExplainWithOutputPipedIsTheSameHoweverTheAnswersAreTyped)
{
    const std::string piped = run("2\n1 0\n0 1\n", Destination::captured, {"--explain"}).out;
    ASSERT_NE(piped.find("a[2][2]=\n"), std::string::npos) << piped;
    const std::vector<std::vector<std::string>> ways = {
        {"2\n", "1\n", "0\n", "0\n", "1\n"}, {"2\n", "1 0\n", "0 1\n"}, {"2 1 0 0 1\n"}};
    for (const auto &lines : ways) {
        SCOPED_TRACE(testing::PrintToString(lines));
        arguments = {"--explain"};
        screen.clear();
        startInTerminalWithOutputPiped();
        std::string asked = texts::order;
        ASSERT_TRUE(showsExactly(asked)) << screen;
        for (const std::string &line : lines)
            ASSERT_TRUE(type(line));
        EXPECT_TRUE(showsExactly(piped)) << screen;
        EXPECT_EQ(exitStatus(), 0);
        stop();
    }
}

// --steps at a terminal that takes colour: each step's element is coloured
// as in the drawing (here a 5 on the diagonal: red, bold); plain elsewhere.
TEST_F(Dialogue, StepsColourTheirElementWhereColourIsWelcome)
{
    for (const auto &[noColour, shown] :
         {std::pair<const char *, char>{nullptr, 'R'}, {"1", '.'}}) {
        SCOPED_TRACE(noColour ? "NO_COLOR set" : "at a terminal");
        environment = {{"NO_COLOR", noColour}};
        arguments = {"--steps"};
        drawn.reset();
        startInTerminal();
        ASSERT_TRUE(screenShows(texts::order)) << drawn.text();
        ASSERT_TRUE(type("1\n"));
        ASSERT_TRUE(screenShows(texts::order + "1\na[1][1]=")) << drawn.text();
        ASSERT_TRUE(type("5\n"));
        const std::string step = "a[1][1]=5: pe DP, nu este 1: k=0 h=0\n";
        ASSERT_TRUE(screenShows(texts::order + "1\na[1][1]=5\n" + step + "k == 0: 0 == 0, da\n" +
                                texts::noneOne + "h == 0: 0 == 0, da\n" + texts::noneZero))
            << drawn.text();
        const std::string colours = drawn.colours(2);
        ASSERT_GT(colours.size(), 8u);
        EXPECT_EQ(colours.substr(0, 9), std::string(8, '.') + shown) << colours;
        EXPECT_EQ(colours.find_first_of("rgRG", 9), std::string::npos) << colours;
        EXPECT_EQ(exitStatus(), 0);
        stop();
    }
}
