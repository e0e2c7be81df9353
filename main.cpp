// diagonala: asks for the order n (at most 10) of a square matrix of integers
// and for its n*n elements, row by row, then says whether the elements of the
// secondary diagonal ("DP") are all 1, none 1 or only some, and whether the
// other elements are all 0, none 0 or only some.
//
// Standard input holds whitespace-separated decimal integers: the order, then
// the elements. An answer that is not a whole decimal int, an order above 10
// and input that ends too early are reported in one line on standard error.
// At a terminal a refused answer is asked for again; anywhere else the run
// stops there with exit status 1 and no verdict, so that a script never gets
// a verdict on numbers it did not mean.

#include <cctype>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace std;

namespace
{

bool console;          // standard input is a terminal: refused answers are asked again
bool lineEnded = true; // the input taken so far ends with a line break
int linesTyped;        // line breaks taken since the prompt was written; it starts
                       // at -1 when a line typed before the prompt still goes on

bool blank(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Takes one character of standard input, counting lines as it goes.
// False at the end of input. The prompts are flushed only when the read may
// wait, so that piped input costs one write, not one per prompt.
bool take(char &c)
{
    if (cin.rdbuf()->in_avail() <= 0)
        cout.flush();
    if (!cin.get(c))
        return false;
    lineEnded = c == '\n';
    linesTyped += lineEnded;
    return true;
}

// Reads the next whitespace-separated word as a whole decimal int no larger
// than `highest`. Returns why it is refused, or "" when `value` holds it.
// `shown` gets the word as a message may print it: empty when the input has
// ended, cut short when long, and plain ASCII whatever bytes it holds.
string readNumber(int highest, int &value, string &shown)
{
    char c;
    do
        if (!take(c))
            return "lipseste, intrarea s-a terminat";
    while (blank(c));

    // Words are checked as they are read: no word, however long, is stored whole.
    bool negative = false, digits = false, other = false;
    long long magnitude = 0;
    size_t length = 0;
    do {
        if (length == 0 && (c == '+' || c == '-'))
            negative = c == '-';
        else if (isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            if (magnitude <= INT_MAX + 1LL) // beyond that it only has to stay too large
                magnitude = magnitude * 10 + (c - '0');
        } else
            other = true;
        if (length++ < 32)
            shown += isgraph(static_cast<unsigned char>(c)) ? c : '?';
    } while (take(c) && !blank(c));
    if (length > 32)
        shown += "...";

    long long number = negative ? -magnitude : magnitude;
    if (other || !digits)
        return "nu este un numar intreg";
    if (number < INT_MIN)
        return "prea mic (cel putin " + to_string(INT_MIN) + ")";
    if (number > highest)
        return "prea mare (cel mult " + to_string(highest) + ")";
    value = static_cast<int>(number);
    return "";
}

// Writes the prompt and returns the answer to it, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. At a terminal a
// refused answer drops the rest of its line and the same prompt is written
// again; anywhere else, and at the end of input, the run ends with status 1.
int ask(const string &prompt, const string &entry, int highest)
{
    for (;;) {
        cout << prompt;
        linesTyped = lineEnded ? 0 : -1;

        int value;
        string shown;
        string why = readNumber(highest, value, shown);
        if (why.empty())
            return value;

        // At a terminal the prompt may still hold the cursor: unless the user
        // ended a line after it, end it, so that the message stands alone.
        if (console && linesTyped <= 0)
            cout << '\n';
        cerr << "diagonala: " << entry << ": " << why << (shown.empty() ? "" : ": ") << shown
             << '\n';
        if (!console || shown.empty())
            exit(1);
        char c;
        while (!lineEnded && take(c))
            ;
    }
}

} // namespace

int main()
{
    int a[10][10], n, i, j, k, h;

    ios::sync_with_stdio(false);
    cin.tie(nullptr); // take() flushes the prompts itself, before it may wait
    console = isatty(STDIN_FILENO) != 0;
    k = 0;
    h = 0;

    n = ask("Matricea patratica de ordin ", "ordinul", 10);
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++) {
            string entry = "a[" + to_string(i + 1) + "][" + to_string(j + 1) + "]";
            a[i][j] = ask(entry + "=", entry, INT_MAX);
        }

    // One pass over the block: k counts the ones on the secondary diagonal,
    // h the zeros among the n*n - n elements off it.
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++)
            if (j == n - 1 - i)
                k += a[i][j] == 1;
            else
                h += a[i][j] == 0;

    if (k == 0)
        cout << "Toate elementele de pe DP sunt diferite de 1" << endl;
    else if (k == n)
        cout << "Toate elementele de pe DP au valoarea 1" << endl;
    else
        cout << "DP nu are toate elemente egale cu 1" << endl;

    // h is above 0 only when n is 2 or more, so n * n - n cannot overflow.
    if (h == 0)
        cout << "Restul elementelor sunt diferite de 0" << endl;
    else if (h >= n * n - n)
        cout << "Restul elementelor au valoarea 0" << endl;
    else
        cout << "Restul elementelor au si valori diferite de 0";

    // A verdict that never reached its reader must not pass for a success.
    if (!cout.flush()) {
        cerr << "diagonala: iesirea standard nu a putut fi scrisa\n";
        return 1;
    }
    return 0;
}
