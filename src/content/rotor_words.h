#pragma once
#include <QString>

namespace wn {

// True when the text holds one of the rotor-direction tags (%LEFT%, %CLOCKWISE%, ...), exact
// case.
bool HasRotorWords(const QString& text);

// The text with each rotor-direction tag replaced by its word, in lower case, or capitalised
// where it starts a sentence: at the start of the text, after ". ", "! " or "? ", at the start
// of a paragraph, line, list item, table cell or other HTML block, or of a multiple-choice
// entry. rotorDirection 0 (counterclockwise) takes the words as the tags name them; 1
// (clockwise) swaps each pair: left and right, clockwise and counterclockwise, up and down,
// more and less.
QString ReplaceRotorWords(const QString& text, int rotorDirection);

} // namespace wn
