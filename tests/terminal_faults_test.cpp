// At a terminal when things go wrong: Ctrl-C, and standard output on a full
// disk.
#include "terminal.h"

#include <fstream>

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

// A read of the terminal that a signal interrupts while the line editor
// waits (EINTR) is read again, its prompt drawn afresh on a line of its own,
// and the run goes on. strace fails the editor's first read so: which read
// that is, a run traced to its end counts.
TEST_F(Dialogue, InterruptedReadIsReadAgain)
{
    if (!programEdits() || windowsProgram())
        GTEST_SKIP() << "only the line editor reads the terminal itself";
    if (const std::string why = whyNoFaults(); !why.empty())
        GTEST_SKIP() << why;
    char path[] = "/tmp/diagonala-reads-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // LeakSanitizer cannot work under a tracer.
    environment = {{"ASAN_OPTIONS", "detect_leaks=0"}};
    const std::vector<std::string> traced = {"setarch", "-R", "strace", "-qq", "-o"};
    launch = traced;
    launch.insert(launch.end(), {path, "-e", "trace=read", program()});
    startInTerminal();
    ASSERT_TRUE(screenShows(order)) << drawn.text();
    ASSERT_TRUE(type("1\n1\n"));
    ASSERT_EQ(exitStatus(), 0);
    std::ifstream calls(path);
    int reads = 0, terminalsFirst = 0;
    for (std::string call; !terminalsFirst && std::getline(calls, call);)
        if (call.rfind("read(", 0) == 0 && ++reads && call.rfind("read(0,", 0) == 0)
            terminalsFirst = reads;
    unlink(path);
    ASSERT_GT(terminalsFirst, 0) << "no read of the terminal";

    launch = traced;
    launch.insert(launch.end(),
                  {"/dev/null", "-e",
                   "inject=read:error=EINTR:when=" + std::to_string(terminalsFirst), program()});
    drawn.reset();
    startInTerminal();
    ASSERT_TRUE(screenShows(order + "\n" + order)) << drawn.text();
    ASSERT_TRUE(type("1\n1\n"));
    ASSERT_TRUE(screenShows(order + "\n" + order + "1\na[1][1]=1\n" + allOne + noneZero))
        << drawn.text();
    EXPECT_EQ(exitStatus(), 0);
}
