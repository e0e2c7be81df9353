#include "dialogue.h"

#include "input.h"
#include "matrix.h"
#include "output.h"

#include <cctype>
#include <climits>
#include <cstdlib>

using namespace std;

namespace
{

// The options, in the order the usage line names them: the one table that
// parsing and --help read.
enum class Option { explain, help, version };
const struct {
    const char *name;
    Option option;
} options[] = {
    {"--explain", Option::explain}, {"--help", Option::help}, {"--version", Option::version}};

string usage()
{
    string names;
    for (const auto &option : options)
        names += (names.empty() ? "" : " | ") + string(option.name);
    const string most = to_string(largestOrder);
    return "Utilizare: diagonala [" + names +
           "]\n"
           "\n"
           "Cere ordinul n al unei matrice patratice (cel mult " +
           most +
           ") si cele n*n\n"
           "elemente, rand cu rand, apoi raspunde in doua randuri:\n"
           "  - daca elementele de pe diagonala secundara (DP) sunt toate 1,\n"
           "    niciunul 1 sau doar unele;\n"
           "  - daca celelalte elemente sunt toate 0, niciunul 0 sau doar unele.\n"
           "\n"
           "Cu --explain, inainte de verdicte deseneaza matricea, cu elementele de pe DP\n"
           "intre paranteze drepte; la un terminal cu culori, verde e ce cer verdictele\n"
           "(1 pe DP, 0 in rest), rosu ce nu.\n"
           "\n"
           "Numerele sunt intregi zecimale pe 32 de biti (semn optional, fara punct),\n"
           "despartite de spatii, taburi sau randuri noi. Un numar gresit, un ordin\n"
           "peste " +
           most +
           " sau o intrare care se termina prea devreme sunt semnalate pe un\n"
           "rand la iesirea standard de erori. La terminal, dupa un raspuns gresit,\n"
           "intrebarea se pune din nou.\n"
           "\n" +
           (terminalEditsLines
                ? "La terminal, sagetile stanga si dreapta, Home si End editeaza randul;\n"
                  "sagetile sus si jos aduc inapoi randurile scrise mai devreme.\n"
                : "") +
           "Ctrl-D pe un rand gol (pe Windows Ctrl-Z, apoi Enter) incheie intrarea;\n"
           "Ctrl-C opreste programul.\n"
           "Pe Windows, intr-o fereastra deschisa doar pentru program (dublu clic),\n"
           "programul asteapta Enter la sfarsit, ca fereastra sa nu se inchida.\n"
           "\n"
           "Codul de iesire:\n"
           "  0  ambele verdicte au fost scrise, ori textul --help sau --version\n"
           "  1  intrarea a fost refuzata, nu a putut fi citita sau s-a terminat\n"
           "     prea devreme, ori iesirea standard nu a putut fi scrisa\n";
}

Input *room; // picked when first asked for: --help and --version need none

Input &input()
{
    if (!room)
        room = &standardInput();
    return *room;
}

// One line on standard error, which starts a line of its own at a terminal.
void report(const string &text)
{
    output::startLine();
    output::message("diagonala: " + text + "\n");
}

[[noreturn]] void leave(int status)
{
    exit(finish(status));
}

bool blank(char c)
{
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// Takes the first character of an answer, skipping blanks; false at the end
// of input.
bool answerStart(char &c)
{
    do
        if (!input().take(c, true))
            return false;
    while (blank(c));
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
    } while (input().take(c) && !blank(c));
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

} // namespace

bool answerOptions(int argc, char *argv[])
{
    const string given = argc > 1 ? argv[1] : "";
    for (const auto &option : options) {
        if (given != option.name)
            continue;
        switch (option.option) {
        case Option::explain:
            return true;
        case Option::help:
            output::write(usage());
            break;
        case Option::version:
            output::write("diagonala " DIAGONALA_VERSION "\n"); // the project's, set by the build
            break;
        }
        leave(0);
    }
    return false;
}

int ask(const string &prompt, const string &entry, int highest)
{
    for (;;) {
        input().ask(prompt);
        char c;
        int value = 0;
        string shown;
        string why = answerStart(c) ? readNumber(c, highest, value, shown)
                                    : "lipseste, intrarea s-a terminat";
        // Input that cannot be read is no end of input, and a script must
        // not take it for one.
        if (input().unreadable()) {
            report("intrarea standard nu a putut fi citita");
            leave(1);
        }
        if (why.empty())
            return value;

        input().dropAfterRefusal();
        report(entry + ": " + why + (shown.empty() ? "" : ": ") + shown);
        if (!input().typed() || shown.empty())
            leave(1);
    }
}

void verdict(const char *text, bool lineBreak)
{
    if (input().typed())
        output::startLine(); // the last answer may have been ended by Ctrl-D, not Enter
    output::write(string(text) + (lineBreak || output::terminal() ? "\n" : ""));
    output::flush();
}

// A text that never reached its reader must not pass for a success.
int finish(int status)
{
    if (!output::flush() && status == 0) {
        report("iesirea standard nu a putut fi scrisa");
        status = 1;
    }
    if (room)
        room->close(status);
    return status;
}
