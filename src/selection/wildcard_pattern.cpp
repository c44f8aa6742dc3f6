/*
 * Compiles a wildcard pattern into tokens and matches whole texts against them, case-sensitively.
 * "*" matches any run, "?" any character and "#" a digit; "[list]" or "[!list]" matches a set of
 * characters or ranges, and any other character matches itself. The constructor also keeps the
 * longest run of literals as UTF-8, which matchesUtf8 looks for with a byte search before any
 * token walk. A pattern of the form *literal* becomes a plain substring search. A bracket or range
 * error clears the tokens and records a message for the user.
 */
#include "selection/wildcard_pattern.h"

#include <string.h>

namespace wn {

WildcardPattern::WildcardPattern(const QString& pattern)
{
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = pattern.at(i).unicode();
        Token token;
        if (c == u'*') {
            // Consecutive stars collapse into one, so "a**b" gives a, *, b; the result is the same
            // but there is less backtracking.
            if (!tokens_.empty() && tokens_.back().kind == Token::Star)
                continue;
            token.kind = Token::Star;
        } else if (c == u'?') {
            token.kind = Token::AnyChar;
        } else if (c == u'#') {
            token.kind = Token::Digit;
        } else if (c == u'[') {
            // The first "]" after the "[" closes the list, so "[[]" is a set holding just "[".
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {
                error_ = QStringLiteral("the opening bracket \"[\" has no closing \"]\". To search for a bracket "
                                        "itself, type [[].");
                tokens_.clear();
                return;
            }
            QStringView list = QStringView(pattern).mid(i + 1, close - i - 1);
            i = close;
            token.kind = Token::Set;
            // A lone "!" is a member, not a negation: "[!]" matches "!", while "[!a]" matches
            // anything but "a".
            if (list.size() > 1 && list.front() == u'!') {
                token.negate = true;
                list = list.mid(1);
            }
            // An empty list stands for no character at all: it matches the empty text.
            if (list.isEmpty())
                continue;
            for (qsizetype k = 0; k < list.size(); ++k) {
                const char16_t from = list.at(k).unicode();
                // A dash forms a range only when it stands between two characters; in "[a-]" or
                // "[-z]" the dash is itself a member.
                if (k + 2 < list.size() && list.at(k + 1) == u'-') {
                    const char16_t to = list.at(k + 2).unicode();
                    if (to < from) {
                        error_ = QStringLiteral("the range \"%1-%2\" runs backwards; write it as \"%2-%1\".")
                                     .arg(QChar(from), QChar(to));
                        tokens_.clear();
                        return;
                    }
                    token.ranges.emplace_back(from, to);
                    k += 2;
                } else {
                    token.ranges.emplace_back(from, from);
                }
            }
        } else {
            token.kind = Token::Literal;
            token.ch = c;
        }
        tokens_.push_back(std::move(token));
    }

    // Literal tokens are consecutive in any match, so every matching text must contain this run;
    // for example, "ab?cde" gives "cde".
    QString run, longest;
    for (const Token& token : tokens_) {
        if (token.kind == Token::Literal) {
            run += QChar(token.ch);
            if (run.size() > longest.size())
                longest = run;
        } else {
            run.clear();
        }
    }
    requiredUtf8_ = longest.toUtf8();

    // When only literals lie between a leading and a trailing star, the pattern only asks whether
    // the text contains them.
    if (tokens_.size() >= 2 && tokens_.front().kind == Token::Star && tokens_.back().kind == Token::Star) {
        QString literal;
        bool plain = true;
        for (std::size_t t = 1; t + 1 < tokens_.size(); ++t) {
            if (tokens_[t].kind != Token::Literal) {
                plain = false;
                break;
            }
            literal += QChar(tokens_[t].ch);
        }
        if (plain) {
            containsOnly_ = true;
            literal_ = QStringMatcher(literal, Qt::CaseSensitive);
        }
    }
}

bool WildcardPattern::tokenMatches(const Token& token, char16_t c) const
{
    switch (token.kind) {
    case Token::Literal:
        return c == token.ch;
    case Token::AnyChar:
        return true;
    case Token::Digit:
        return c >= u'0' && c <= u'9';
    case Token::Set: {
        bool inList = false;
        for (const auto& [from, to] : token.ranges) {
            if (c >= from && c <= to) {
                inList = true;
                break;
            }
        }
        // negate flips the membership result: with "[!0-9]", a digit gives false.
        return inList != token.negate;
    }
    case Token::Star:
        break;
    }
    return false;
}

template <typename Text>
bool WildcardPattern::matchTokens(const Text& text, qsizetype length) const
{
    // Every token but "*" takes exactly one character, so the classic greedy walk with one
    // remembered star suffices: a later star never needs an earlier one to give back more.
    const std::size_t tokenCount = tokens_.size();
    std::size_t t = 0;
    qsizetype s = 0;
    std::size_t starToken = tokenCount;
    qsizetype starText = 0;
    while (s < length) {
        if (t < tokenCount && tokens_[t].kind == Token::Star) {
            starToken = t++;
            starText = s;
        } else if (t < tokenCount && tokenMatches(tokens_[t], char16_t(text[s]))) {
            ++t;
            ++s;
        } else if (starToken != tokenCount) {
            t = starToken + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so "ab*" accepts "ab".
    while (t < tokenCount && tokens_[t].kind == Token::Star)
        ++t;
    return t == tokenCount;
}

bool WildcardPattern::matches(QStringView text) const
{
    if (!isValid())
        return false;
    if (containsOnly_)
        return literal_.indexIn(text) >= 0;
    return matchTokens(text.utf16(), text.size());
}

bool WildcardPattern::matchesUtf8(const char* text, qsizetype size, bool ascii) const
{
    if (!isValid())
        return false;
    // UTF-8 never starts a character inside another one, so a byte search finds exactly the
    // places where the characters occur.
    if (!requiredUtf8_.isEmpty() &&
        !memmem(text, std::size_t(size), requiredUtf8_.constData(), std::size_t(requiredUtf8_.size())))
        return false;
    // For a *literal* pattern the required run is that whole literal, so the byte search above has
    // already decided the match.
    if (containsOnly_)
        return true;
    // When the caller says the text is ASCII, each byte is one character, so the bytes are walked
    // directly without converting to UTF-16.
    if (ascii) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text);
        return matchTokens(bytes, size);
    }
    const QString wide = QString::fromUtf8(text, size);
    return matchTokens(wide.utf16(), wide.size());
}

} // namespace wn
