// The exercise's input validator, as Kattis and DOMjudge run it: exit 42
// when standard input is exactly one of the exercise's inputs (an order of
// at most 10, then as many elements as its square, each a decimal int with
// an optional sign, separated by white space), 43 otherwise.
#include <cctype>
#include <climits>
#include <cstdio>
#include <string>

static bool word(std::string &text)
{
    int c;
    while ((c = std::getchar()) != EOF && std::isspace(c))
        ;
    text.clear();
    while (c != EOF && !std::isspace(c)) {
        text += static_cast<char>(c);
        c = std::getchar();
    }
    return !text.empty();
}

static bool number(const std::string &text, long long &value)
{
    std::size_t at = text[0] == '+' || text[0] == '-' ? 1 : 0;
    if (at == text.size() || text.size() - at > 10)
        return false;
    value = 0;
    for (; at < text.size(); at++) {
        if (!std::isdigit(static_cast<unsigned char>(text[at])))
            return false;
        value = value * 10 + (text[at] - '0');
    }
    if (text[0] == '-')
        value = -value;
    return value >= INT_MIN && value <= INT_MAX;
}

int main()
{
    std::string text;
    long long n, element;
    if (!word(text) || !number(text, n) || n > 10)
        return 43;
    for (long long count = n > 0 ? n * n : 0; count > 0; count--)
        if (!word(text) || !number(text, element))
            return 43;
    return word(text) ? 43 : 42;
}
