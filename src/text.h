// A text the program puts together from pieces and numbers (a prompt, a
// refusal), in a buffer of its own: no heap, and nothing that the C++
// run-time library would have to provide at run time.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

template <std::size_t most> class Text
{
  public:
    static constexpr std::size_t capacity = most;

    Text() { chars[0] = '\0'; }
    Text(std::string_view text) { *this += text; }

    // What does not fit is left out; every text of the program fits, as
    // its capacity is chosen for the longest (and checked where it is made).
    Text &operator+=(std::string_view text)
    {
        const std::size_t part = text.size() < capacity - length ? text.size() : capacity - length;
        if (part > 0)
            std::memcpy(chars + length, text.data(), part);
        length += part;
        chars[length] = '\0';
        return *this;
    }

    Text &operator=(std::string_view text)
    {
        length = 0;
        return *this += text;
    }

    Text &operator+=(char c)
    {
        if (length < capacity)
            chars[length++] = c;
        chars[length] = '\0';
        return *this;
    }

    Text &operator+=(int number)
    {
        const auto [end, fault] = std::to_chars(chars + length, chars + capacity, number);
        if (fault == std::errc())
            length = static_cast<std::size_t>(end - chars);
        chars[length] = '\0';
        return *this;
    }

    template <typename Piece> friend Text operator+(Text text, const Piece &piece)
    {
        return text += piece;
    }

    constexpr operator std::string_view() const { return {chars, length}; }
    constexpr const char *c_str() const { return chars; }
    constexpr bool empty() const { return length == 0; }

  private:
    char chars[capacity + 1]; // set as far as length, and a '\0' there
    std::size_t length = 0;
};

// A prompt, or the name of what it asks for: the order's prompt (28
// characters), or an element's name, "a[" and two ints of at most 11
// characters each and "][" and "]", with "=" after it in its prompt.
using Label = Text<2 + 11 + 2 + 11 + 2>;
