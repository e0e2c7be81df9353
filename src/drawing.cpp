#include "drawing.h"

#include "output.h"
#include "system.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace std;

namespace
{

// The common convention: colour only at a terminal that is not dumb, and
// never when NO_COLOR is set to anything.
bool colour()
{
    const char *term = getenv("TERM"), *noColour = getenv("NO_COLOR");
    return output::terminal() && !(term && string(term) == "dumb") && !(noColour && *noColour) &&
           terminalTakesColour();
}

// Green where an element is as the verdicts ask (a 1 on the diagonal, a 0
// off it), red where it is not; the diagonal in bold as well.
string painted(const string &number, bool onDiagonal, bool asAsked)
{
    return string("\x1b[") + (onDiagonal ? "1;" : "") + (asAsked ? "32m" : "31m") + number +
           "\x1b[0m";
}

} // namespace

void draw(const int a[largestOrder][largestOrder], int n)
{
    size_t width = 0;
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            width = max(width, to_string(a[i][j]).size());
    const bool coloured = colour();

    // Each cell is as wide as the widest number plus its marks, [1] on the
    // diagonal and blanks elsewhere, so that the columns stay aligned.
    string text;
    for (int i = 0; i < n; i++) {
        string row;
        for (int j = 0; j < n; j++) {
            const bool onDiagonal = j == n - 1 - i;
            string number = to_string(a[i][j]);
            const string pad(width - number.size(), ' ');
            if (coloured)
                number = painted(number, onDiagonal, a[i][j] == (onDiagonal ? 1 : 0));
            row += pad + (onDiagonal ? "[" + number + "]" : " " + number + " ");
        }
        row.erase(row.find_last_not_of(' ') + 1);
        text += row + "\n";
    }
    if (n > 0) {
        output::endLine();
        output::write(text);
    }
}
