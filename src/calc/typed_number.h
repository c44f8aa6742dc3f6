#pragma once
#include <QString>

namespace wn {

// What a typed box holds when read as a number: the longest leading part that forms a
// number with "." as decimal point (blanks may stand anywhere in it, an exponent such as
// "1e3" counts), 0 when there is none.
struct TypedNumber
{
    double value = 0;
    // Something other than the number and blanks followed it ("12 kt", "1,5", "abc"); the
    // value holds only the leading part.
    bool partial = false;
    // The number does not fit a 32-bit float, which the formulas work with. value still
    // holds it when it fits a double, else 0.
    bool tooLarge = false;
};

TypedNumber ReadTypedNumber(const QString& text);

} // namespace wn
