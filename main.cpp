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
//
// Piped output is always the same bytes. Only a terminal gets a dialogue
// shaped for a person: prompts when the program waits, lines that start clean.

#include <cctype>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>

// The little that differs between systems. POSIX can tell whether typed
// lines are already waiting; on Windows only the line already read is known,
// so a prompt may show in front of lines that were pasted ahead.
#ifdef _WIN32
#include <io.h>
static bool isTerminal(int fd)
{
    return _isatty(fd) != 0;
}
static long readInput(char *bytes, size_t most) // CR LF arrives as LF
{
    return _read(0, bytes, static_cast<unsigned>(most));
}
static bool typedAhead()
{
    return false;
}
#else
#include <cerrno>
#include <poll.h>
#include <unistd.h>
static bool isTerminal(int fd)
{
    return isatty(fd) != 0;
}
static long readInput(char *bytes, size_t most)
{
    ssize_t got;
    do
        got = read(STDIN_FILENO, bytes, most);
    while (got < 0 && errno == EINTR);
    return got;
}
static bool typedAhead()
{
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
}
#endif

#ifndef DIAGONALA_VERSION
#define DIAGONALA_VERSION "unknown" // the build sets it from the project version
#endif

using namespace std;

namespace
{

const char usage[] = "Utilizare: diagonala [--help | --version]\n"
                     "\n"
                     "Cere ordinul n al unei matrice patratice (cel mult 10) si cele n*n\n"
                     "elemente, rand cu rand, apoi raspunde in doua randuri:\n"
                     "  - daca elementele de pe diagonala secundara (DP) sunt toate 1,\n"
                     "    niciunul 1 sau doar unele;\n"
                     "  - daca celelalte elemente sunt toate 0, niciunul 0 sau doar unele.\n"
                     "\n"
                     "Numerele sunt intregi zecimale pe 32 de biti (semn optional, fara punct),\n"
                     "despartite de spatii, taburi sau randuri noi. Un numar gresit, un ordin\n"
                     "peste 10 sau o intrare care se termina prea devreme sunt semnalate pe un\n"
                     "rand la iesirea de erori. La terminal raspunsul gresit este cerut din nou.\n"
                     "\n"
                     "Ctrl-D (pe Windows Ctrl-Z, apoi Enter) incheie intrarea; Ctrl-C opreste\n"
                     "programul.\n"
                     "\n"
                     "Starea la iesire:\n"
                     "  0  ambele verdicte au fost scrise\n"
                     "  1  intrarea a fost refuzata sau s-a terminat prea devreme,\n"
                     "     ori iesirea standard nu a putut fi scrisa\n";

bool typing; // standard input is a terminal: a person types, and may retry
bool screen; // standard output is a terminal: a person reads what is written

// Where the terminal's cursor stands, so that every prompt and message starts
// a line of its own, and a prompt is written only when none is in front of
// the cursor. It matters only when standard output is a terminal: output that
// a script reads never gets a byte more. What the person types moves the
// cursor too, since the terminal echoes it.
struct {
    bool midLine = false; // text stands on the cursor's line
    string prompt;        // the prompt that begins that line, if one does
} cursor;

void print(const string &text)
{
    cout << text;
    cursor.midLine = text.back() != '\n';
    cursor.prompt.clear();
}

void startLine()
{
    if (screen && cursor.midLine)
        print("\n");
}

void printPrompt(const string &prompt)
{
    print(prompt);
    cursor.prompt = prompt;
}

void echoed(char c)
{
    if (c == '\n')
        cursor = {};
    else
        cursor.midLine = true;
}

// One line on standard error, which shows on the same terminal.
void report(const string &entry, const string &why, const string &shown)
{
    startLine();
    cout.flush();
    cerr << "diagonala: " << entry << ": " << why << (shown.empty() ? "" : ": ") << shown << '\n';
    cursor = {};
}

bool blank(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Standard input, read in blocks into a buffer of the program's own, so that
// it always knows what it already holds: the dialogue at a terminal depends
// on that, and the C++ libraries differ in what their streams tell of it.
struct {
    char bytes[4096];
    size_t next = 0, end = 0;
    bool ended = false;    // no more will come
    bool lineEnded = true; // what was taken so far ends with a line break
} input;

// True when the next character of standard input can be had without waiting.
bool ready()
{
    return input.next < input.end || typedAhead();
}

// Takes one character of standard input; false at its end. The prompts are
// flushed only when the read may wait, so that piped input costs one write,
// not one per prompt.
bool take(char &c)
{
    if (input.next == input.end) {
        if (input.ended)
            return false;
        if (!typedAhead())
            cout.flush();
        long got = readInput(input.bytes, sizeof input.bytes);
        if (got <= 0) {
            input.ended = true; // a read error ends the input as surely as its end
            return false;
        }
        input.next = 0;
        input.end = static_cast<size_t>(got);
    }
    c = input.bytes[input.next++];
    input.lineEnded = c == '\n';
    if (typing)
        echoed(c);
    return true;
}

// Takes the first character of an answer, skipping blanks; false at the end
// of input. In a dialogue at a terminal the prompt is written only when the
// program is about to wait for the person, and again after an empty line, so
// that the rest of a typed row or a pasted matrix is taken without prompts.
bool answerStart(const string &prompt, bool dialogue, char &c)
{
    do {
        if (dialogue && !input.ended && cursor.prompt != prompt && !ready()) {
            startLine();
            printPrompt(prompt);
        }
        if (!take(c))
            return false;
    } while (blank(c));
    return true;
}

// Reads the word that starts with `c` as a whole decimal int no larger than
// `highest`. Returns why it is refused, or "" when `value` holds it. `shown`
// gets the word as a message may print it: cut short when long, and plain
// ASCII whatever bytes it holds.
string readNumber(char c, int highest, int &value, string &shown)
{
    // Words are checked as they are read, never stored whole, and every count
    // stops where it no longer matters: no input is too long for them.
    const size_t shownMost = 32;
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
        if (length < shownMost)
            shown += isgraph(static_cast<unsigned char>(c)) ? c : '?';
        if (length <= shownMost)
            length++;
    } while (take(c) && !blank(c));
    if (length > shownMost)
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

// Asks with `prompt` and returns the answer, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. At a terminal
// a refused answer drops the rest of its line and is asked for again;
// anywhere else, and at the end of input, the run ends with status 1.
int ask(const string &prompt, const string &entry, int highest)
{
    const bool dialogue = typing && screen;
    for (;;) {
        if (!dialogue)
            printPrompt(prompt); // scripts get every prompt, in order

        char c;
        int value = 0;
        string shown;
        string why = answerStart(prompt, dialogue, c) ? readNumber(c, highest, value, shown)
                                                      : "lipseste, intrarea s-a terminat";
        if (why.empty())
            return value;

        // Drop what is left of the typed line, but never wait for it: the
        // person should see at once what was wrong.
        while (typing && !input.lineEnded && ready() && take(c))
            ;
        report(entry, why, shown);
        if (!typing || shown.empty())
            exit(1);
    }
}

// Writes a verdict; each ends its line, but the one that scripts know without
// a line break gets one only on a terminal, where the shell prompt follows.
void verdict(const char *text, bool lineBreak = true)
{
    print(string(text) + (lineBreak || screen ? "\n" : ""));
    cout.flush();
}

// A text that never reached its reader must not pass for a success.
int finish()
{
    if (!cout.flush()) {
        cerr << "diagonala: iesirea standard nu a putut fi scrisa\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    int a[10][10], n, i, j, k, h;

    ios::sync_with_stdio(false); // output only: take() flushes it before it may wait
    const string option = argc > 1 ? argv[1] : "";
    if (option == "--help" || option == "--version") {
        cout << (option == "--help" ? usage : "diagonala " DIAGONALA_VERSION "\n");
        return finish();
    }
    typing = isTerminal(0);
    screen = isTerminal(1);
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

    if (typing)
        startLine(); // the last answer may have been ended by Ctrl-D, not Enter
    if (k == 0)
        verdict("Toate elementele de pe DP sunt diferite de 1");
    else if (k == n)
        verdict("Toate elementele de pe DP au valoarea 1");
    else
        verdict("DP nu are toate elemente egale cu 1");

    // h is above 0 only when n is 2 or more, so n * n - n cannot overflow.
    if (h == 0)
        verdict("Restul elementelor sunt diferite de 0");
    else if (h >= n * n - n)
        verdict("Restul elementelor au valoarea 0");
    else
        verdict("Restul elementelor au si valori diferite de 0", false);

    return finish();
}
