// At a terminal when things go wrong: Ctrl-C, and standard output on a full
// disk.
#include "terminal.h"

using namespace texts;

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
