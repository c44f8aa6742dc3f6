#pragma once
#include "util/result.h"

#include <QString>

#include <vector>

namespace wn {

// One vocabulary entry of a KVTML file (KDE's Parley and KWordQuiz): its first two
// translations, the lesson it is in ("" for none) and the line of the entry.
struct KvtmlEntry
{
    int line = 0;
    QString front;
    QString back;
    QString lesson;
};

struct KvtmlDocument
{
    QString title;
    std::vector<KvtmlEntry> entries; // in file order
};

// Reads KVTML 2 (<entries>/<lessons>) and the older KVTML 1 (<e><o>..</o><t>..</t></e>).
// Fails with the line of malformed XML or of a file that is not KVTML.
Result<KvtmlDocument> ReadKvtml(const QString& text);

} // namespace wn
