#include "content/mark_columns.h"

#include "content/content_log.h"
#include "store/database.h"
#include "store/database_ops.h"

namespace wn {

namespace {

struct MarkColumn
{
    const char* table;
    const char* column;
    const char* type;
};

constexpr MarkColumn kMarkColumns[] = {
    {"questions", "isFlagged", "bit"},
    {"questions", "Difficulty", "byte"},
    {"QuestionsTests", "isImportant", "bit"},
    // Not a mark, but read beside the card the same way: the card's sources, newer than
    // the first group files.
    {"questions", "Reference", "text"},
};

} // namespace

bool AddMissingFields(Database& db)
{
    for (const MarkColumn& mark : kMarkColumns) {
        if (!AddField(db, QString::fromLatin1(mark.table), QString::fromLatin1(mark.column),
                      QString::fromLatin1(mark.type), false)) {
            qCWarning(lcContent, "AddMissingFields: %s.%s in %s: %s", mark.table, mark.column,
                      qUtf8Printable(db.path()), qUtf8Printable(db.lastError()));
            return false;
        }
    }
    return true;
}

} // namespace wn
