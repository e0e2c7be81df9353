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
// a verdict on numbers it did not mean. Input that cannot be read is told
// apart from input that ends.
//
// Piped output is always the same bytes. Only a terminal gets a dialogue
// shaped for a person: each line read through a line editor where there is
// one, otherwise prompts when the program waits and lines that start clean.

#include <cctype>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>

// The little that differs between systems. POSIX can tell whether typed
// lines are already waiting, and drop them; on Windows only the line already
// read is known, so a prompt may show in front of lines that were pasted ahead.
#ifdef _WIN32
#include <io.h>
static const bool consoleEdits = true; // the console's own keys edit and recall lines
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
static void dropTypedAhead() {}
#else
#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
static const bool consoleEdits = false; // the terminal's line mode only erases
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
static void dropTypedAhead()
{
    tcflush(STDIN_FILENO, TCIFLUSH);
}
#endif

// The line editor, where the build has one (libedit, on POSIX). It draws the
// prompt and the typed line itself, so the program never has to guess what
// the screen shows: a paste reads as lines typed one after another, and the
// arrow keys edit and recall. Lines are remembered for this run only, since
// the program keeps no state between runs.
#ifdef DIAGONALA_LIBEDIT
#include <histedit.h>
static const bool lineEditor = true;
static EditLine *editor;
static History *answered;
static const char *editorPrompt;

static const char *showPrompt(EditLine *)
{
    return editorPrompt;
}
// Ctrl-D: on an empty line the end of input, as at the terminal without the
// editor (which would write "^D" first), otherwise it deletes under the cursor.
static unsigned char endOrDelete(EditLine *line, int)
{
    const LineInfo *typed = el_line(line);
    if (typed->buffer == typed->lastchar)
        return CC_EOF;
    if (typed->cursor == typed->lastchar)
        return CC_ERROR;
    el_cursor(line, 1);
    el_deletestr(line, 1);
    return CC_REFRESH;
}
static bool startEditor()
{
    editor = el_init("diagonala", stdin, stdout, stderr);
    answered = history_init();
    if (!editor || !answered)
        return false;
    HistEvent event;
    history(answered, &event, H_SETSIZE, 100);
    el_set(editor, EL_HIST, history, answered);
    el_set(editor, EL_PROMPT, showPrompt);
    el_set(editor, EL_EDITOR, "emacs");
    el_set(editor, EL_SIGNAL, 1);                        // Ctrl-C and Ctrl-Z restore the terminal
    el_set(editor, EL_BIND, "^I", "ed-insert", nullptr); // Tab separates values, completes nothing
    el_set(editor, EL_ADDFN, "diagonala-end-or-delete", "End of input or delete", endOrDelete);
    el_set(editor, EL_BIND, "^D", "diagonala-end-or-delete", nullptr);
    // Home, End and Delete as the common terminals send them, whatever TERM says.
    const char *keys[][2] = {{"\\e[H", "ed-move-to-beg"},      {"\\eOH", "ed-move-to-beg"},
                             {"\\e[1~", "ed-move-to-beg"},     {"\\e[7~", "ed-move-to-beg"},
                             {"\\e[F", "ed-move-to-end"},      {"\\eOF", "ed-move-to-end"},
                             {"\\e[4~", "ed-move-to-end"},     {"\\e[8~", "ed-move-to-end"},
                             {"\\e[3~", "ed-delete-next-char"}};
    for (auto &key : keys)
        el_set(editor, EL_BIND, key[0], key[1], nullptr);
    el_source(editor, nullptr); // a person's ~/.editrc may rebind keys
    return true;
}
// Reads a line after `prompt` into `line`: its length, 0 at the end of input
// (Ctrl-D on an empty line), below 0 when the terminal cannot be read.
static long editLine(const char *prompt, const char *&line)
{
    editorPrompt = prompt;
    // The terminal stops echoing before the prompt shows, not only at the
    // first key, so that no key typed at the prompt is echoed twice.
    el_set(editor, EL_PREP_TERM, 1);
    int count;
    do
        line = el_gets(editor, &count);
    while (!line && count < 0 && errno == EINTR);
    if (!line)
        return count < 0 ? -1 : 0;
    std::string text(line, static_cast<size_t>(count));
    if (text.find_first_not_of(" \t\n") != std::string::npos) {
        HistEvent event;
        text.erase(text.find_last_not_of('\n') + 1);
        history(answered, &event, H_ENTER, text.c_str());
    }
    return count;
}
#else
static const bool lineEditor = false;
static bool startEditor()
{
    return false;
}
static long editLine(const char *, const char *&)
{
    return -1;
}
#endif

#ifndef DIAGONALA_VERSION
#define DIAGONALA_VERSION "unknown" // the build sets it from the project version
#endif

using namespace std;

namespace
{

const char usageStart[] =
    "Utilizare: diagonala [--help | --version]\n"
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
    "rand la iesirea standard de erori. La terminal, dupa un raspuns gresit,\n"
    "intrebarea se pune din nou.\n"
    "\n";
const char usageKeys[] = "La terminal, sagetile stanga si dreapta, Home si End editeaza randul;\n"
                         "sagetile sus si jos aduc inapoi randurile scrise mai devreme.\n";
const char usageEnd[] = "Ctrl-D pe un rand gol (pe Windows Ctrl-Z, apoi Enter) incheie intrarea;\n"
                        "Ctrl-C opreste programul.\n"
                        "\n"
                        "Codul de iesire:\n"
                        "  0  ambele verdicte au fost scrise, ori textul --help sau --version\n"
                        "  1  intrarea a fost refuzata, nu a putut fi citita sau s-a terminat\n"
                        "     prea devreme, ori iesirea standard nu a putut fi scrisa\n";

// The --help text; it names the editing keys only where they work.
string usage()
{
    return string(usageStart) + (lineEditor || consoleEdits ? usageKeys : "") + usageEnd;
}

bool typing;  // standard input is a terminal: a person types, and may retry
bool screen;  // standard output is a terminal: a person reads what is written
bool editing; // both are, and the line editor reads each line

// Where the terminal's cursor stands, so that every prompt and message starts
// a line of its own, and a prompt is written only when none is in front of
// the cursor. It matters only when standard output is a terminal: output that
// a script reads never gets a byte more. What the person types moves the
// cursor too, since the terminal (or the line editor) echoes it.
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
void report(const string &text)
{
    startLine();
    cout.flush();
    cerr << "diagonala: " << text << '\n';
    cursor = {};
}

bool blank(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Standard input, taken in blocks or, with the line editor, in lines, so that
// the program always knows what it already holds: the dialogue at a terminal
// depends on that, and the C++ libraries differ in what their streams tell.
struct {
    char block[4096];
    const char *next = nullptr, *end = nullptr;
    string prompt;         // the prompt of the answer being read
    bool ended = false;    // no more will come
    bool failed = false;   // standard input could not be read
    bool lineEnded = true; // what was taken so far ends with a line break
} input;

// Fills the input with what comes next, waiting for it if need be: a line
// from the line editor, shown after the prompt, or a block of what the
// terminal or the pipe holds. False at the end of input or when it cannot be
// read. The prompts are flushed only when the read may wait, so that piped
// input costs one write, not one per prompt.
bool fill()
{
    if (input.ended)
        return false;
    const char *from = input.block;
    long got;
    if (editing) {
        cout.flush();
        got = editLine(input.prompt.c_str(), from);
        // The editor has shown the whole line; at the end of input, the
        // cursor stays after the prompt.
        cursor.midLine = got <= 0 || from[got - 1] != '\n';
    } else {
        if (!typedAhead())
            cout.flush();
        got = readInput(input.block, sizeof input.block);
    }
    if (got <= 0) {
        input.ended = true;
        input.failed = got < 0;
        return false;
    }
    input.next = from;
    input.end = from + got;
    return true;
}

// True when the next character of standard input can be had without waiting.
bool ready()
{
    return input.next < input.end || typedAhead();
}

// Takes one character of standard input; false at its end.
bool take(char &c)
{
    if (input.next == input.end && !fill())
        return false;
    c = *input.next++;
    input.lineEnded = c == '\n';
    if (typing && !editing)
        echoed(c); // the terminal echoes it as it is typed
    return true;
}

// Takes the first character of an answer, skipping blanks; false at the end
// of input. In the terminal's own line mode the prompt is written only when
// the program is about to wait for the person, and again after an empty line,
// so that the rest of a typed row or a pasted matrix is taken without prompts.
// The line editor shows the prompt itself.
bool answerStart(char &c)
{
    const bool lineMode = typing && screen && !editing;
    do {
        if (lineMode && !input.ended && cursor.prompt != input.prompt && !ready()) {
            startLine();
            printPrompt(input.prompt);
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

// Drops what was typed ahead of a refused answer, so that the person sees at
// once what was wrong and answers again. The line editor has shown only the
// lines it read: the rest of a paste, still with the terminal, goes too. The
// terminal's own line mode has echoed everything, so only the rest of the
// refused line goes, and the program never waits for it.
void dropTypedAfterRefusal()
{
    if (editing) {
        input.next = input.end;
        dropTypedAhead();
        return;
    }
    char c;
    while (!input.lineEnded && ready() && take(c))
        ;
}

// Ends the run when standard input cannot be read: that is no end of input,
// and a script must not take it for one.
void checkReadable()
{
    if (input.failed) {
        report("intrarea standard nu a putut fi citita");
        exit(1);
    }
}

// Asks with `prompt` and returns the answer, a whole decimal int no larger
// than `highest`. `entry` names what is asked for in messages. At a terminal
// a refused answer is reported and the question asked again; anywhere else,
// and at the end of input, the run ends with status 1.
int ask(const string &prompt, const string &entry, int highest)
{
    input.prompt = prompt;
    for (;;) {
        if (!typing || !screen)
            printPrompt(prompt); // scripts get every prompt, in order

        char c;
        int value = 0;
        string shown;
        string why = answerStart(c) ? readNumber(c, highest, value, shown)
                                    : "lipseste, intrarea s-a terminat";
        checkReadable();
        if (why.empty())
            return value;

        if (typing)
            dropTypedAfterRefusal();
        report(entry + ": " + why + (shown.empty() ? "" : ": ") + shown);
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
        report("iesirea standard nu a putut fi scrisa");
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
        cout << (option == "--help" ? usage() : "diagonala " DIAGONALA_VERSION "\n");
        return finish();
    }
    typing = isTerminal(0);
    screen = isTerminal(1);
    editing = typing && screen && startEditor();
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
