#pragma once
#include <QString>

#include <vector>

namespace wn {

class Database;

struct ImagePlaceholder
{
    QString text; // exactly as written in the card, e.g. "{{image12}}"
    QString id;   // "12"
};

// The image placeholders of a card text in order of appearance, one entry per occurrence.
// "IMAGE" may be in any case; the ID must be digits only and its "}}" must come before the
// next "{{IMAGE", otherwise the placeholder is left out (and so stays in the text).
std::vector<ImagePlaceholder> FindImagePlaceholders(const QString& text);

// Each "$$$<a class='definitionlink' ...>term</a>$$$" becomes "$$$term$$$". An opener with
// no "$$$" after it ends the work there; the rest of the text stays as it is.
QString ReduceDefinitionLinks(const QString& text);

// The card text ready for a page: image placeholders become picture tags (each picture
// written to TempFolder through SaveImage; without a connection the tags name
// "ignore.jpg" and nothing is written), definition links become their plain terms.
QString ParseImages(const QString& text, Database* db, const QString& tempFolder);

} // namespace wn
