#include "dialogue.h"

#include "input.h"
#include "matrix.h"
#include "output.h"
#include "text.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string_view>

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

// The --help text, written as it goes; the largest order stands for {}.
void writeUsage()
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

Cu --explain, inainte de verdicte deseneaza matricea, cu elementele de pe DP
intre paranteze drepte; la un terminal cu culori, verde e ce cer verdictele
(1 pe DP, 0 in rest), rosu ce nu.

Numerele sunt intregi zecimale pe 32 de biti (semn optional, fara punct),
despartite de spatii, taburi sau randuri noi. Un numar gresit, un ordin
peste {} sau o intrare care se termina prea devreme sunt semnalate pe un
rand la iesirea standard de erori. La terminal, dupa un raspuns gresit,
intrebarea se pune din nou.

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
)");
}

Input *room; // picked when first asked for: --help and --version need none

Input &input()
{
    if (!room)
        room = &standardInput();
    return *room;
}

// A refusal's line: "diagonala: ", what was asked for, why, and the word
// as given (at most shownMost characters and "...").
constexpr std::size_t shownMost = 32;
using Why = Text<64>;
using Shown = Text<shownMost + 3>;
using Line = Text<Prompt::capacity + Why::capacity + Shown::capacity + 16>;

// One line on standard error, which starts a line of its own at a terminal.
void report(std::string_view text)
{
    output::startLine();
    output::message(Line("diagonala: ") + text + "\n");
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
// `highest`. Returns why it is refused, or nothing when `value` holds it.
// `shown` gets the word as a message may print it: cut short when long, and
// plain ASCII whatever bytes it holds.
Why readNumber(char c, int highest, int &value, Shown &shown)
{
    // Words are checked as they are read, never stored whole, and every count
    // stops where it no longer matters: no input is too long for them.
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
        if (length < shownMost)
            shown += isgraph(static_cast<unsigned char>(c)) ? c : '?';
        if (length <= shownMost)
            length++;
    } while (input().take(c) && !blank(c));
    if (length > shownMost)
        shown += "...";

    long long number = negative ? -magnitude : magnitude;
    if (other || !digits)
        return Why("nu este un numar intreg");
    if (number < INT_MIN)
        return Why("prea mic (cel putin ") + INT_MIN + ")";
    if (number > highest)
        return Why("prea mare (cel mult ") + highest + ")";
    value = static_cast<int>(number);
    return {};
}

} // namespace

bool answerOptions(int argc, char *argv[])
{
    const std::string_view given = argc > 1 ? argv[1] : "";
    for (const auto &option : options) {
        if (given != option.name)
            continue;
        switch (option.option) {
        case Option::explain:
            return true;
        case Option::help:
            writeUsage();
            break;
        case Option::version:
            output::write("diagonala " DIAGONALA_VERSION "\n"); // the project's, set by the build
            break;
        }
        leave(0);
    }
    return false;
}

int ask(std::string_view prompt, std::string_view entry, int highest)
{
    for (;;) {
        input().ask(prompt);
        char c;
        int value = 0;
        Shown shown;
        const Why why = answerStart(c) ? readNumber(c, highest, value, shown)
                                       : Why("lipseste, intrarea s-a terminat");
        // Input that cannot be read is no end of input, and a script must
        // not take it for one.
        if (input().unreadable()) {
            report("intrarea standard nu a putut fi citita");
            leave(1);
        }
        if (why.empty())
            return value;

        input().dropAfterRefusal();
        report(Line(entry) + ": " + why + (shown.empty() ? "" : ": ") + shown);
        if (!input().typed() || shown.empty())
            leave(1);
    }
}

namespace
{

void writeVerdict(std::string_view text, bool lineBreak)
{
    if (input().typed())
        output::startLine(); // the last answer may have been ended by Ctrl-D, not Enter
    output::write(text);
    if (lineBreak)
        output::write("\n");
    output::flush();
}

} // namespace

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
    if (room)
        room->close(status);
    return status;
}
