#include "content/rotor_words.h"

namespace wn {

bool HasRotorWords(const QString& text)
{
    static const QString kTags[] = {QStringLiteral("%LEFT%"),      QStringLiteral("%RIGHT%"),
                                    QStringLiteral("%CLOCKWISE%"), QStringLiteral("%COUNTERCLOCKWISE%"),
                                    QStringLiteral("%UP%"),        QStringLiteral("%DOWN%"),
                                    QStringLiteral("%MORE%"),      QStringLiteral("%LESS%")};
    for (const QString& tag : kTags) {
        if (text.contains(tag))
            return true;
    }
    return false;
}

} // namespace wn
