/*
 * Judges a program on a list of tests and writes the report. A source is first compiled into a
 * temporary folder, while any other file is taken as an executable; each test then runs it once,
 * turns the outcome into a verdict through sameOutput, and prints a row. The first failure is kept
 * during the loop and explained after the total, with firstDifference showing where the outputs
 * part. The Judged that comes back holds what classTable and classCsv need for a row, so a class
 * is judged one program at a time and summed up at the end.
 */
#include "judging.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace
{

std::vector<std::string> linesOf(const std::string &text)
{
    // Starting with one empty line keeps back() valid and makes the text after the last line break
    // a line of its own: "a\n" gives "a" and "", and an empty text gives one empty line.
    std::vector<std::string> lines(1);
    for (char c : text)
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    return lines;
}

// As CodeRunner and the Romanian judges compare: blanks at the ends of
// lines, and empty lines at the end, do not count.
std::string withoutTrailingBlanks(const std::string &text)
{
    std::string kept;
    for (std::string line : linesOf(text)) {
        // On a line of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the whole
        // line is erased. The same holds below for a text of line breaks only. "a \n\n" ends up as
        // "a".
        line.erase(line.find_last_not_of(" \t\r") + 1);
        kept += line + "\n";
    }
    kept.erase(kept.find_last_not_of('\n') + 1);
    return kept;
}

bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The two verdict lines at the end of the reference's output: its first
// verdict is what follows the last prompt on its line. Its prompts end with
// "=" or, with no element asked for, with the order's prompt, which ends
// with "ordin ".
std::vector<std::string> verdictLines(const std::string &text)
{
    std::vector<std::string> lines = linesOf(withoutTrailingBlanks(text));
    if (lines.size() < 2)
        return {};
    std::string first = lines[lines.size() - 2];
    // Typed input is not part of the output, so the prompts and the first verdict share a line:
    // "...ordin a[1][1]=Toate..." is cut after its last "=", leaving "Toate...". That line holds
    // "ordin " too, so "=" has to be tried first; the 6 is the length of "ordin ".
    const std::size_t prompts = first.rfind('=');
    const std::size_t order = first.find("ordin ");
    if (prompts != std::string::npos)
        first = first.substr(prompts + 1);
    else if (order != std::string::npos)
        first = first.substr(order + 6);
    return {first, lines.back()};
}

// Writes the bytes from `from` up to `to` in printable ASCII. Backslashes and quotes are escaped
// too, so a backslash and an n in the output cannot be mistaken for a line break. Other bytes are
// shown one by one, so a UTF-8 letter of two bytes appears as two \x escapes.
std::string visible(const std::string &text, std::size_t from, std::size_t to)
{
    std::string shown;
    for (std::size_t at = from; at < to; at++) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\\')
            shown += "\\\\";
        else if (c == '"')
            shown += "\\\"";
        else if (c < 0x20 || c >= 0x7f) {
            // Room for the backslash, the x, two hex digits and the closing null.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else
            shown += static_cast<char>(c);
    }
    return shown;
}

constexpr std::size_t around = 30; // bytes shown each side of a difference

// The escape codes add bytes that take no room on the screen, so widths have to be measured on the
// text before it is painted.
std::string paint(const std::string &text, const char *code, bool colour)
{
    return colour ? std::string("\x1b[") + code + "m" + text + "\x1b[0m" : text;
}

std::string twoDecimals(double value)
{
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2f", value);
    return shown;
}

// Widths are counted in bytes. A text that already fills its column comes back uncut, pushing the
// rest of its row to the right.
std::string padded(std::string text, std::size_t width, bool right = false)
{
    if (text.size() >= width)
        return text;
    return right ? std::string(width - text.size(), ' ') + text
                 : text + std::string(width - text.size(), ' ');
}

std::string baseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

const char *comparisonName(Comparison comparison)
{
    switch (comparison) {
    case Comparison::exact:
        return "exact (octet cu octet)";
    case Comparison::blanks:
        return "blanks (fara spatiile de la sfarsitul liniilor si liniile goale de la sfarsit)";
    case Comparison::verdicts:
        return "verdicts (doar cele doua mesaje de la sfarsit)";
    }
    return "";
}

// Sets `isC` on every call, also when the file is not a source. The extension is matched with its
// case, so "a.CPP" counts as an executable.
bool isSource(const std::string &path, bool &isC)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    isC = extension == ".c";
    return isC || extension == ".cpp" || extension == ".cc" || extension == ".cxx";
}

// Compiles `source` into `folder`: the executable's path, or "" with the
// compiler's first lines in `said`.
std::string compile(const std::string &source, const std::string &folder, bool isC,
                    std::string &said)
{
    std::vector<std::string> words;
    const char *cxx = std::getenv("CXX");
    if (cxx && *cxx) {
        std::string all = cxx, word;
        // CXX may hold a command with arguments, such as "ccache g++", which becomes two words. It
        // is split at spaces only, with no quoting, and the space added at the end closes the last
        // word.
        for (char c : all + " ")
            if (c == ' ') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            } else
                word += c;
    } else {
        const std::string found = onPath(compilerNames());
        if (found.empty()) {
            said = "niciun compilator (c++, g++, clang++) in PATH; CXX il poate numi";
            return "";
        }
        words.push_back(found);
    }
    const std::string executable = folder + "/" + executableName("program");
    // The compilers looked for are C++ ones, which would take a .c file as C++; "-x c" changes
    // that, and only for files named after it, so it has to come before the source.
    for (const std::string &word : isC ? std::vector<std::string>{"-x", "c", "-std=c11"}
                                       : std::vector<std::string>{"-std=c++17"})
        words.push_back(word);
    for (const std::string &word : compilerFlags())
        words.push_back(word);
    for (const std::string &word : {std::string("-O2"), source, std::string("-o"), executable})
        words.push_back(word);
    const Outcome built = runTool(words, "", true);
    // A zero status is not enough, since CXX can name any command: one that succeeds without
    // writing the executable counts as a failed compilation.
    if (built.started && built.status == 0 && !built.crashed && std::filesystem::exists(executable))
        return executable;
    const std::vector<std::string> lines =
        linesOf(built.started ? built.out : "compilatorul nu porneste");
    // At most ten lines are shown. The empty piece that linesOf leaves after a final line break is
    // skipped, while empty lines between messages are kept.
    for (std::size_t i = 0; i < lines.size() && i < 10; i++)
        if (!lines[i].empty() || i + 1 < lines.size())
            said += "  " + lines[i] + "\n";
    return "";
}

} // namespace

bool sameOutput(const std::string &expected, const std::string &actual, Comparison comparison)
{
    switch (comparison) {
    case Comparison::exact:
        return expected == actual;
    case Comparison::blanks:
        return withoutTrailingBlanks(expected) == withoutTrailingBlanks(actual);
    case Comparison::verdicts: {
        // Only the ends of the last two lines have to match, so a program may write other prompts,
        // or none, before its first verdict. The two size checks guard the indexing and refuse an
        // output of fewer than two lines.
        const std::vector<std::string> wanted = verdictLines(expected);
        std::vector<std::string> lines = linesOf(withoutTrailingBlanks(actual));
        return wanted.size() == 2 && lines.size() >= 2 &&
               endsWith(lines[lines.size() - 2], wanted[0]) && endsWith(lines.back(), wanted[1]);
    }
    }
    return false;
}

std::string firstDifference(const std::string &expected, const std::string &actual, bool colour)
{
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        at++;
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; i++)
        if (expected[i] == '\n')
            line++, lineStart = i + 1;
    std::string said = "Prima diferenta: linia " + std::to_string(line) + ", coloana " +
                       std::to_string(at - lineStart + 1) + "\n";
    // Goes back at most 30 bytes and never past the start of the line: with lineStart 0 and at 50
    // the excerpt starts at byte 20, and "..." marks the cut.
    const std::size_t from = at - lineStart > around ? at - around : lineStart;
    auto shown = [&](const std::string &text) {
        std::size_t to = text.find('\n', at);
        // The line break itself is part of the excerpt, so a missing or extra one shows as \n. A
        // text that ends at `at` leaves only the closing quote.
        to = to == std::string::npos ? text.size() : to + 1;
        const bool cut = to > at + around;
        to = cut ? at + around : to;
        const std::string head = (from > lineStart ? "\"..." : "\"") + visible(text, from, at);
        return std::pair(head,
                         visible(text, at, std::min(to, text.size())) + (cut ? "...\"" : "\""));
    };
    const auto [wantedHead, wantedRest] = shown(expected);
    const auto [gotHead, gotRest] = shown(actual);
    said += "  asteptat: " + wantedHead + paint(wantedRest, "32", colour) + "\n";
    said += "  primit:   " + gotHead + paint(gotRest, "31", colour) + "\n";
    // The twelve spaces are as wide as the labels above, and gotHead, which counts the opening
    // quote, brings the caret under the first byte that differs.
    said += "            " + std::string(gotHead.size(), ' ') + paint("^", "1", colour) + "\n";
    if (at == actual.size() && at < expected.size())
        said += "Iesirea programului se termina aici, mai devreme decat cea asteptata.\n";
    else if (at == expected.size() && at < actual.size())
        said += "Iesirea programului continua dupa sfarsitul celei asteptate.\n";
    return said;
}

std::vector<int> pointsOf(std::size_t tests)
{
    // With 7 tests each gets 14, and the first 100 % 7 = 2 get one more: 15, 15, then five times
    // 14, which is 100. Past 100 tests, the first hundred get 1 and the rest 0. The test for zero
    // comes before each division.
    std::vector<int> points(tests, tests ? static_cast<int>(100 / tests) : 0);
    for (std::size_t i = 0; tests && i < 100 % tests; i++)
        points[i]++;
    return points;
}

Judged judge(const std::string &program, const Judging &judging)
{
    Judged judged;
    judged.program = baseName(program);
    std::cout << "Programul " << program << ", comparat " << comparisonName(judging.comparison)
              << "\n";
    bool isC = false;
    // `folder` stays empty for a ready executable, and this is how the end of the function knows
    // whether there is something to remove.
    std::string executable = program, folder;
    if (isSource(program, isC)) {
        folder = newTemporaryFolder();
        std::string said;
        executable = folder.empty() ? "" : compile(program, folder, isC, said);
        if (executable.empty()) {
            std::cout << "Eroare de compilare\n" << said << "Total: 0 puncte\n\n";
            std::error_code ignored;
            // With an error_code, remove_all reports a failed cleanup instead of throwing, so the
            // result is still returned.
            std::filesystem::remove_all(folder, ignored);
            judged.compiled = false;
            judged.firstFailed = "Eroare de compilare";
            return judged;
        }
    } else if (executable.find('/') == std::string::npos &&
               executable.find('\\') == std::string::npos) {
        executable = "./" + executable; // a file here, never a command of the PATH
    }
    // An absolute path means the same file whatever folder the program is started in.
    executable = std::filesystem::absolute(executable).string();
    const std::vector<int> points = pointsOf(judging.tests.size());
    std::cout << padded("Test", 5, true) << "  " << padded("Nume", 28) << padded("Verdict", 21)
              << padded("Timp", 8, true) << padded("Puncte", 8, true) << "\n";
    // An index past the last test means that none has failed yet.
    std::size_t failed = judging.tests.size();
    Outcome firstFailure;
    for (std::size_t i = 0; i < judging.tests.size(); i++) {
        const Test &test = judging.tests[i];
        const Outcome ran = runUntrusted({executable}, test.input, judging.limits);
        std::string verdict;
        // The order decides which verdict wins when several apply. The output is compared only
        // after a normal end with status 0, so a right answer followed by a nonzero status gets no
        // points.
        if (!ran.started)
            verdict = "Eroare la executare";
        else if (ran.outputTooLarge)
            verdict = "Iesire prea mare";
        else if (ran.timedOut)
            verdict = "Timp depasit";
        else if (ran.crashed || ran.status != 0)
            verdict = "Eroare la executare";
        else if (sameOutput(test.expected, ran.out, judging.comparison))
            verdict = "OK";
        else
            verdict = "Raspuns gresit";
        const int got = verdict == "OK" ? points[i] : 0;
        judged.points += got;
        // Only the first failure is kept, with its whole outcome, so it can be explained after the
        // table without running the program again.
        if (verdict != "OK" && failed == judging.tests.size()) {
            failed = i;
            firstFailure = ran;
            judged.firstFailed = std::to_string(i + 1) + " (" + test.name + ")";
        }
        std::cout << padded(std::to_string(i + 1), 5, true) << "  " << padded(test.name, 28)
                  << padded(verdict, 21) << padded(twoDecimals(ran.seconds) + " s", 8, true)
                  << padded(std::to_string(got), 8, true) << "\n";
    }
    std::cout << "Total: " << judged.points << " puncte\n";
    if (failed < judging.tests.size()) {
        const Test &test = judging.tests[failed];
        std::cout << "\nPrimul test picat: " << failed + 1 << " (" << test.name << "), "
                  << test.catches << "\n";
        std::cout << "Intrarea:\n";
        // The input's final line break is taken off, or linesOf would add an empty line at the
        // end.
        for (const std::string &line : linesOf(test.input.substr(0, test.input.size() - 1)))
            std::cout << "  " << line << "\n";
        if (firstFailure.timedOut)
            std::cout << "Programul nu s-a terminat in " << judging.limits.seconds << " s.\n";
        else if (firstFailure.outputTooLarge)
            std::cout << "Programul a scris mai mult de " << judging.limits.outputBytes
                      << " octeti.\n";
        else if (!firstFailure.started)
            std::cout << "Programul nu porneste.\n";
        else if (firstFailure.crashed)
            std::cout << "Programul a fost oprit de sistem (un semnal).\n";
        else if (firstFailure.status != 0)
            std::cout << "Programul s-a terminat cu codul " << firstFailure.status << ".\n";
        // After a timeout, too much output or a failed start, the message above stands alone, with
        // no comparison of outputs.
        if (!firstFailure.timedOut && !firstFailure.outputTooLarge && firstFailure.started)
            std::cout << firstDifference(test.expected, firstFailure.out, judging.colour);
    }
    std::cout << "\n";
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return judged;
}

std::string classTable(const std::vector<Judged> &all)
{
    // Eight leaves a space after the heading "Program"; a longer name widens the column for every
    // row, with two spaces after it.
    std::size_t width = 8;
    for (const Judged &judged : all)
        width = std::max(width, judged.program.size() + 2);
    std::string table =
        "Clasa:\n" + padded("Program", width) + padded("Puncte", 7, true) + "  Primul test picat\n";
    for (const Judged &judged : all)
        table += padded(judged.program, width) + padded(std::to_string(judged.points), 7, true) +
                 "  " + (judged.firstFailed.empty() ? "-" : judged.firstFailed) + "\n";
    return table;
}

std::string classCsv(const std::vector<Judged> &all)
{
    auto quoted = [](std::string field) {
        // A file's name that a spreadsheet would take for a formula stays text.
        if (!field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos)
            field = "'" + field;
        // The apostrophe is added before this check, so it lands inside the quotes: =1,2.cpp
        // becomes "'=1,2.cpp". A field with no comma, quote or line break is written bare.
        if (field.find_first_of(",\"\n") == std::string::npos)
            return field;
        std::string escaped = "\"";
        // A quote inside a quoted field is doubled, as CSV readers expect: a"b.cpp becomes
        // "a""b.cpp".
        for (char c : field)
            escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
        return escaped + "\"";
    };
    std::string csv = "program,puncte,primul_test_picat\n";
    for (const Judged &judged : all)
        csv += quoted(judged.program) + "," + std::to_string(judged.points) + "," +
               quoted(judged.firstFailed) + "\n";
    return csv;
}
