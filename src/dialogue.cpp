#include "dialogue.h"

#include "matrix.h"
#include "output.h"
#include "reader.h"
#include "text.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace
{

// The options, in the order the usage line names them: the one table that
// parsing and --help read.
const struct {
    const char *name;
    bool Options::*asked;
    const char *alias; // what students type first, for --help
} options[] = {{"--explain", &Options::explain, nullptr},
               {"--help", &Options::help, "-h"},
               {"--steps", &Options::steps, nullptr},
               {"--version", &Options::version, nullptr}};

// A word of the input as a message shows it: at most shownMost characters,
// then "...", and plain ASCII whatever bytes it holds.
constexpr std::size_t shownMost = 32;
using Shown = Text<shownMost + 3>;

// Adds the word's character at `position` (counted from 0).
void show(Shown &shown, std::size_t position, char c)
{
    if (position < shownMost)
        shown += isgraph(static_cast<unsigned char>(c)) ? c : '?';
    else if (position == shownMost)
        shown += "...";
}

// Why an answer is refused; the longest names the smallest int.
using Why = Text<sizeof "prea mic (cel putin -2147483648)" - 1>;

// A message's line: "diagonala: ", and at most what a refusal names, what
// was asked for, why, and the word as given.
constexpr std::size_t prefix = sizeof "diagonala: " - 1;
using Line = Text<prefix + Label::capacity + 2 + Why::capacity + 2 + Shown::capacity + 1>;
static_assert(sizeof "diagonala: argument necunoscut:  (vezi diagonala --help)\n" - 1 +
                  Shown::capacity <=
              Line::capacity);

// One line on standard error, which starts a line of its own at a terminal.
void report(std::string_view text)
{
    output::freshLineAtTerminal();
    output::message(Line("diagonala: ") + text + "\n");
}

[[noreturn]] void exitWith(int status)
{
    exit(finish(status));
}

bool isSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Takes the first character of an answer, skipping white space; false at
// the end of input.
bool answerStart(char &c)
{
    do
        if (!standardInput.take(c))
            return false;
    while (isSpace(c));
    return true;
}

// A word of the input as read: whether it is a whole decimal number, its
// value (beyond an int's range only its side is kept), and as shown.
struct Word {
    bool number = false;
    long long value = 0;
    Shown shown;
};

// Reads the word that starts with `c`. Words are checked as they are read,
// never stored whole, and every count stops where it no longer matters: no
// input is too long for them.
Word readWord(char c)
{
    Word word;
    bool negative = false, digits = false, other = false;
    long long magnitude = 0;
    std::size_t length = 0;
    do {
        if (length == 0 && (c == '+' || c == '-'))
            negative = c == '-';
        else if (isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            if (magnitude <= INT_MAX + 1LL) // beyond that it only has to stay too large
                magnitude = magnitude * 10 + (c - '0');
        } else
            other = true;
        show(word.shown, length, c);
        if (length <= shownMost)
            length++;
    } while (standardInput.take(c) && !isSpace(c));
    word.number = digits && !other;
    word.value = negative ? -magnitude : magnitude;
    return word;
}

// The answers of this run's questions, in the order they were asked, each
// with the line it was typed on. A refusal takes back the answers that its
// line gave before it: the questions are then asked again from the first of
// them, and the answers before that line are given again unasked.
struct Answer {
    int value;
    std::size_t line;
};
Answer answers[1 + largestOrder * largestOrder];
std::size_t asked = 0;  // questions asked so far in this pass
std::size_t given = 0;  // answers that stand
bool takenBack = false; // this pass ends unasked, to start again

void writeVerdict(std::string_view text, bool lineBreak)
{
    if (standardInput.interactive())
        output::freshLineAtTerminal(); // the last answer may have been ended by Ctrl-D, not Enter
    output::write(text);
    if (lineBreak)
        output::write("\n");
    output::flush();
}

} // namespace

Options readCommandLine(int argc, char *argv[])
{
    Options asked;
    for (int arg = 1; arg < argc; arg++) {
        bool known = false;
        for (const auto &option : options)
            if (std::strcmp(argv[arg], option.name) == 0 ||
                (option.alias && std::strcmp(argv[arg], option.alias) == 0))
                known = asked.*option.asked = true;
        if (known)
            continue;
        Shown shown;
        for (std::size_t at = 0; argv[arg][at] != '\0' && at <= shownMost; at++)
            show(shown, at, argv[arg][at]);
        report(Line("argument necunoscut: ") + shown + " (vezi diagonala --help)");
    }
    return asked;
}

int answerHelp()
{
    output::write("Utilizare: diagonala [");
    for (const auto &option : options) {
        if (&option != options)
            output::write(" | ");
        output::write(option.name);
    }
    output::write(R"(]

Cere ordinul n al unei matrice patratice (cel mult {}) si cele n*n
elemente, rand cu rand, apoi raspunde in doua randuri:
  - daca elementele de pe diagonala secundara (DP) sunt toate 1,
    niciunul 1 sau doar unele;
  - daca celelalte elemente sunt toate 0, niciunul 0 sau doar unele.
DP este numele dat aici diagonalei secundare.

Cu --explain, inainte de verdicte deseneaza matricea, cu elementele de pe DP
intre paranteze drepte; la un terminal cu culori, verde e ce cer verdictele
(1 pe DP, 0 in rest), rosu ce nu.

Cu --steps, inainte de verdicte scrie trecerea prin matrice, element cu
element: daca e pe DP, ce adauga la k (cei de 1 de pe DP) sau la h (cei de
0 din rest) si cat sunt k si h dupa el; apoi comparatiile care aleg fiecare
verdict. De exemplu, pentru o matrice de ordin 1 cu elementul 1:
  a[1][1]=1: pe DP, este 1, k creste: k=1 h=0
  k == 0: 1 == 0, nu
  k == n: 1 == 1, da

Numerele sunt intregi zecimale pe 32 de biti (semn optional, fara punct),
despartite de spatii, taburi sau randuri noi. Un numar gresit, un ordin
peste {} sau o intrare care se termina prea devreme sunt semnalate pe un
rand la iesirea standard de erori. La terminal, dupa un raspuns gresit,
intrebarea se pune din nou, iar un rand cu un raspuns gresit se ia inapoi
intreg: scrieti randul din nou.

)",
                  largestOrder);
    if (terminalEditsLines)
        output::write(R"(La terminal, sagetile stanga si dreapta, Home si End editeaza randul;
sagetile sus si jos aduc inapoi randurile scrise mai devreme.
)");
    output::write(R"(Ctrl-D pe un rand gol (pe Windows Ctrl-Z, apoi Enter) incheie intrarea;
Ctrl-C opreste programul.
Pe Windows, intr-o fereastra deschisa doar pentru program (dublu clic),
programul asteapta Enter la sfarsit, ca fereastra sa nu se inchida.

Codul de iesire:
  0  ambele verdicte au fost scrise, ori textul --help sau --version
  1  intrarea a fost refuzata, nu a putut fi citita sau s-a terminat
     prea devreme, ori iesirea standard nu a putut fi scrisa
  130  Ctrl-C a oprit programul
)");
    return finish();
}

int answerVersion()
{
    output::write("diagonala " DIAGONALA_VERSION "\n"); // the project's, set by the build
    return finish();
}

int askOrExit(std::string_view prompt, std::string_view entry, int highest)
{
    const std::size_t question = asked++;
    if (question < given)
        return answers[question].value;
    if (takenBack)
        return 0; // the pass ends, and the questions are asked again
    for (;;) {
        standardInput.newQuestion(prompt);
        char c;
        Word word;
        Why why;
        const bool started = answerStart(c);
        const std::size_t line = standardInput.line();
        if (!started)
            why = "lipseste, intrarea s-a terminat";
        else if (!(word = readWord(c)).number)
            why = "nu este un numar intreg";
        else if (word.value < INT_MIN)
            why = Why("prea mic (cel putin ") + INT_MIN + ")";
        else if (word.value > highest)
            why = Why("prea mare (cel mult ") + highest + ")";
        // Input that cannot be read is no end of input, and a script must
        // not take it for one.
        if (standardInput.unreadable()) {
            report("intrarea standard nu a putut fi citita");
            exitWith(1);
        }
        if (why.empty()) {
            answers[question] = {static_cast<int>(word.value), line};
            given = question + 1;
            return answers[question].value;
        }

        standardInput.dropAfterRefusal();
        report(Line(entry) + ": " + why + (word.shown.empty() ? "" : ": ") + word.shown);
        if (!standardInput.interactive() || word.shown.empty())
            exitWith(1);
        // People retype a line, not the rest of it after a mistyped word.
        while (given > 0 && answers[given - 1].line == line)
            given--;
        if (given < question) {
            takenBack = true;
            return 0;
        }
    }
}

bool answersTakenBack()
{
    const bool again = takenBack;
    takenBack = false;
    asked = 0;
    return again;
}

void verdict(std::string_view text)
{
    writeVerdict(text, true);
}

void verdictWithoutLineBreak(std::string_view text)
{
    writeVerdict(text, output::terminal());
}

// A text that never reached its reader must not pass for a success.
int finish(int status)
{
    if (!output::flush() && status == 0) {
        report("iesirea standard nu a putut fi scrisa");
        status = 1;
    }
    restoreTerminal();
    standardInput.endRun(status);
    return status;
}
