// The program linked dynamically, as the Debian package is: it opens libedit
// only when a person types at a terminal, and reads the terminal in its own
// line mode where libedit cannot be opened.
#include "terminal.h"

#include <cstdio>

using namespace texts;

// The line editor's sessions, with libedit opened at the start of the run.
class LoadedLineEditor : public Console
{
  protected:
    void SetUp() override { launch = {DIAGONALA_DYNAMIC}; }
};

TEST_P(LoadedLineEditor, ShowsTheSessionAndEndsWithItsStatus)
{
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sessions, LoadedLineEditor, testing::ValuesIn(lineEditor), caseName);

// A libedit that cannot serve (here one without its functions, found first):
// the program tells when it opens it, through the file that the stand-in
// creates.
class UnloadableLibedit
{
  protected:
    explicit UnloadableLibedit(const char *folder = UNLOADABLE_LIBEDIT_DIR)
    {
        std::remove(opened.c_str());
        variables = {{"LD_LIBRARY_PATH", folder}, {"DIAGONALA_TEST_OPENED", opened.c_str()}};
    }
    ~UnloadableLibedit() { std::remove(opened.c_str()); }
    bool wasOpened() const { return access(opened.c_str(), F_OK) == 0; }

    const std::string opened = testing::TempDir() + "libedit-opened-" + std::to_string(getpid());
    std::vector<std::pair<std::string, const char *>> variables;
};

// The sessions that read alike with and without a line editor: asked,
// refused and answered in the terminal's own line mode.
class WithoutLoadableLibedit : public Console, protected UnloadableLibedit
{
  protected:
    void SetUp() override
    {
        launch = {DIAGONALA_DYNAMIC};
        environment = variables;
    }
};

TEST_P(WithoutLoadableLibedit, ShowsTheSessionInLineMode)
{
    play(GetParam());
    EXPECT_TRUE(wasOpened()) << "libedit was not even tried";
}

INSTANTIATE_TEST_SUITE_P(Sessions, WithoutLoadableLibedit, testing::ValuesIn(everywhere), caseName);

// A libedit with every function whose line editor does not start: the same.
class WithoutStartableLibedit : public Console, protected UnloadableLibedit
{
  protected:
    WithoutStartableLibedit() : UnloadableLibedit(UNSTARTABLE_LIBEDIT_DIR) {}
    void SetUp() override
    {
        launch = {DIAGONALA_DYNAMIC};
        environment = variables;
    }
};

TEST_P(WithoutStartableLibedit, ShowsTheSessionInLineMode)
{
    play(GetParam());
    EXPECT_TRUE(wasOpened()) << "libedit was not even tried";
}

INSTANTIATE_TEST_SUITE_P(Sessions, WithoutStartableLibedit, testing::ValuesIn(everywhere),
                         caseName);

// Piped input, or piped output, uses no line editor, and never opens one.
class LibeditNotOpened : public Dialogue, protected UnloadableLibedit
{
  protected:
    void SetUp() override
    {
        launch = {DIAGONALA_DYNAMIC};
        environment = variables;
    }
};

TEST_F(LibeditNotOpened, WithInputPiped)
{
    startInTerminalWithInput("1 1\n");
    EXPECT_TRUE(showsExactly(order + "a[1][1]=" + allOne + noneZero)) << screen;
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_FALSE(wasOpened());
}

TEST_F(LibeditNotOpened, WithOutputPiped)
{
    typedWithOutputPiped();
    EXPECT_FALSE(wasOpened());
}
