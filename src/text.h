// A text the program puts together from pieces and numbers (a prompt, a
// refusal), in a buffer of its own: no heap, and nothing that the C++
// run-time library would have to provide at run time.
#pragma once

#include <charconv>
#include <cstddef>
#include <string_view>

template <std::size_t most> class Text
{
  public:
    static constexpr std::size_t capacity = most;

    constexpr Text() = default;
    constexpr Text(std::string_view text) { *this += text; }

    // What does not fit is left out; every text of the program fits, as
    // its capacity is chosen for the longest.
    constexpr Text &operator+=(std::string_view text)
    {
        for (std::size_t at = 0; at < text.size() && length < capacity; at++)
            chars[length++] = text[at];
        chars[length] = '\0';
        return *this;
    }

    constexpr Text &operator+=(char c) { return *this += std::string_view(&c, 1); }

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
    char chars[capacity + 1] = {};
    std::size_t length = 0;
};

// A prompt: the order's (28 characters) or an element's, "a[" and two ints
// of at most 11 characters each, "][" and "]=".
using Prompt = Text<40>;
