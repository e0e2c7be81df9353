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
