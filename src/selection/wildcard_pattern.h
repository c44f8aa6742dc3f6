#pragma once
#include <QString>
#include <QStringMatcher>
#include <QByteArray>
#include <QStringView>

#include <utility>
#include <vector>

namespace wn {

// The search box's pattern language: "*" any run of characters (also none), "?" any one
// character, "#" one digit 0-9, "[abc]" one character of the list, "[!abc]" one character
// not in it, "[a-z]" ranges inside a list; every other character stands for itself. The
// comparison is exact, so callers upper-case both sides to ignore case.
class WildcardPattern
{
public:
    WildcardPattern() = default;
    explicit WildcardPattern(const QString& pattern);

    bool isValid() const { return error_.isEmpty(); }
    // Why the pattern cannot be used, as the end of a sentence for the user; "" when valid.
    const QString& error() const { return error_; }
    // The whole text is like the pattern. An invalid pattern matches nothing.
    bool matches(QStringView text) const;
    // The same for a text kept as UTF-8 (ascii: it holds no other characters), which is
    // how the search keeps its texts: half the memory to scan, and a byte search first.
    bool matchesUtf8(const char* text, qsizetype size, bool ascii) const;

private:
    struct Token
    {
        enum Kind { Literal, AnyChar, Digit, Set, Star } kind = Literal;
        char16_t ch = 0;
        bool negate = false;
        std::vector<std::pair<char16_t, char16_t>> ranges; // inclusive
    };
    bool tokenMatches(const Token& token, char16_t c) const;
    template <typename Text>
    bool matchTokens(const Text& text, qsizetype length) const;

    std::vector<Token> tokens_;
    QString error_;
    // "*literal*" is by far the most common search; it is answered by a substring search.
    bool containsOnly_ = false;
    QStringMatcher literal_;
    // The longest run of plain characters: a text without it cannot match.
    QByteArray requiredUtf8_;
};

} // namespace wn
