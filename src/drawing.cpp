#include "drawing.h"

#include "output.h"
#include "system.h"
#include "text.h"

#include <cstring>
#include <string_view>

namespace
{

// The common convention: colour only at a terminal that is not dumb, and
// never when NO_COLOR is set to anything. Switches the terminal to colour
// where it must be (finish() switches it back).
bool switchToColourWhereWelcome()
{
    const char *term = environmentVariable("TERM"), *noColour = environmentVariable("NO_COLOR");
    return output::terminal() && !(term && std::strcmp(term, "dumb") == 0) &&
           !(noColour && *noColour) && switchOnColour();
}

using Number = Text<11>; // an int in decimal, sign and all

// Green where an element is as the verdicts ask (a 1 on the diagonal, a 0
// off it), red where it is not; the diagonal in bold as well.
void writePainted(std::string_view number, bool onDiagonal, bool asAsked)
{
    output::write(onDiagonal ? "\x1b[1;" : "\x1b[");
    output::write(asAsked ? "32m" : "31m");
    output::write(number);
    output::write("\x1b[0m");
}

void writeBlanks(std::size_t count)
{
    for (; count > 0; count--)
        output::write(" ");
}

} // namespace

namespace
{

bool stepsColoured = false;

// The comparison's operator, the second word of `what`.
const char *operatorOf(const char *what)
{
    return what[2] == '>' ? " >= " : " == ";
}

} // namespace

bool stepsShown = false;

void showSteps(bool shown)
{
    stepsShown = shown;
    stepsColoured = shown && switchToColourWhereWelcome();
    if (shown)
        output::freshLine(); // piped, after the prompts
}

void writeStep(int i, int j, int value, bool onDiagonal, int k, int h)
{
    const bool asAsked = value == (onDiagonal ? 1 : 0);
    output::write("a[");
    output::write(i + 1);
    output::write("][");
    output::write(j + 1);
    output::write("]=");
    const Number number = Number() + value;
    if (stepsColoured)
        writePainted(number, onDiagonal, asAsked);
    else
        output::write(number);
    if (onDiagonal)
        output::write(asAsked ? ": pe DP, este 1, k creste: k=" : ": pe DP, nu este 1: k=");
    else
        output::write(asAsked ? ": in afara DP, este 0, h creste: k="
                              : ": in afara DP, nu este 0: k=");
    output::write(k);
    output::write(" h=");
    output::write(h);
    output::write("\n");
}

bool tested(bool result, const char *what, int left, int right)
{
    if (!stepsShown)
        return result;
    output::write(what);
    output::write(": ");
    output::write(left);
    output::write(operatorOf(what));
    output::write(right);
    output::write(result ? ", da\n" : ", nu\n");
    return result;
}

void draw(const int a[largestOrder][largestOrder], int n)
{
    if (n <= 0)
        return;
    std::size_t width = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const std::size_t size = std::string_view(Number() + a[i][j]).size();
            width = size > width ? size : width;
        }
    const bool coloured = switchToColourWhereWelcome();

    // Each cell is as wide as the widest number plus its marks, [1] on the
    // diagonal and blanks elsewhere, so that the columns stay aligned; a
    // row ends at its last mark or number, without blanks after it.
    output::freshLine();
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            const bool onDiagonal = j == n - 1 - i;
            const Number number = Number() + a[i][j];
            writeBlanks(width - std::string_view(number).size());
            output::write(onDiagonal ? "[" : " ");
            if (coloured)
                writePainted(number, onDiagonal, a[i][j] == (onDiagonal ? 1 : 0));
            else
                output::write(number);
            if (onDiagonal)
                output::write("]");
            else if (j < n - 1)
                output::write(" ");
        }
        output::write("\n");
    }
}
