/*
 * Serves the embedded exercise files by name, and turns two kinds of text into tests: the built-in
 * list, with a header before each test, and a teacher's list, with one test a line. The teacher's
 * lines each pass through notAnInput, which gives a reason in Romanian or "" when the line is a
 * whole exercise. The built-in list is taken as it stands, without that check. Both ways leave
 * `expected` empty, so it has to be filled in before the tests are judged.
 */
#include "exercise.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>

std::string_view exerciseFile(std::string_view name)
{
    for (const ExerciseFile &file : exerciseFiles())
        if (file.name == name)
            return file.text;
    return {};
}

std::vector<Test> builtInTests()
{
    std::vector<Test> tests;
    std::istringstream lines{std::string(exerciseFile("tests.txt"))};
    // A line such as "== unu: ordin 1" opens a test named "unu" that catches "ordin 1"; the lines
    // after it become its input, each with its line break put back. Empty lines, and anything
    // before the first header, are dropped.
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== ", 0) == 0) {
            const std::size_t colon = line.find(": ");
            tests.push_back({line.substr(3, colon - 3), line.substr(colon + 2), "", ""});
        } else if (!tests.empty() && !line.empty()) {
            tests.back().input += line + "\n";
        }
    }
    return tests;
}

namespace
{

// A whole decimal int, with an optional sign, as the exercise reads it.
bool wholeInt(const std::string &word, long long &value)
{
    std::size_t at = word[0] == '+' || word[0] == '-' ? 1 : 0;
    // At most ten digits go on, so the sum below stays under 10^10 and cannot overflow a long
    // long. Leading zeros count as digits too. A sign alone is refused.
    if (at == word.size() || word.size() - at > 10)
        return false;
    value = 0;
    for (; at < word.size(); at++) {
        if (!std::isdigit(static_cast<unsigned char>(word[at])))
            return false;
        value = value * 10 + (word[at] - '0');
    }
    // The sign is applied before the range check, so -2147483648 passes while 2147483648 does not.
    if (word[0] == '-')
        value = -value;
    return value >= INT_MIN && value <= INT_MAX;
}

} // namespace

std::string notAnInput(const std::string &input)
{
    std::istringstream words(input);
    std::vector<long long> numbers;
    for (std::string word; words >> word;) {
        long long value;
        if (!wholeInt(word, value))
            return "nu este un numar intreg (int): " + word;
        numbers.push_back(value);
    }
    if (numbers.empty())
        return "lipseste ordinul";
    const long long n = numbers[0];
    if (n > 10)
        return "ordinul este mai mare decat 10: " + std::to_string(n);
    // An order of zero or less asks for no elements, so "-3" alone is a whole input; without the
    // test its square would ask for 9. The bound of 10 checked above keeps the square at 100 or
    // less.
    const std::size_t elements = n > 0 ? static_cast<std::size_t>(n * n) : 0;
    if (numbers.size() - 1 < elements)
        return "ordinul " + std::to_string(n) + " cere " + std::to_string(elements) +
               " elemente, sunt " + std::to_string(numbers.size() - 1);
    if (numbers.size() - 1 > elements)
        return "ordinul " + std::to_string(n) + " cere " + std::to_string(elements) +
               " elemente, sunt mai multe";
    return "";
}

std::vector<Test> testsOfFile(const std::string &text, std::string &error)
{
    std::vector<Test> tests;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines are counted as well, so the number in a test's name or in the
        // error is the line's place in the file.
        number++;
        line = line.substr(0, line.find('#'));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        const std::string why = notAnInput(line);
        // One bad line drops the tests already read, so a caller gets the whole list or nothing.
        // `error` is written only on failure and is not cleared on success.
        if (!why.empty()) {
            error = "linia " + std::to_string(number) + ": " + why;
            return {};
        }
        // Only the ends are trimmed, the spacing between numbers stays: "  1 5  # nota" becomes
        // the input "1 5\n".
        const std::size_t start = line.find_first_not_of(" \t");
        const std::size_t end = line.find_last_not_of(" \t");
        tests.push_back({"linia-" + std::to_string(number),
                         "testul de pe linia " + std::to_string(number),
                         line.substr(start, end - start + 1) + "\n", ""});
    }
    if (tests.empty())
        error = "niciun test";
    return tests;
}
