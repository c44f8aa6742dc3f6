/*
 * Works out what an update database must carry to bring release old of a group up to release now.
 * Chapters, tests, images and glossary terms are compared by id through diffRows. Cards are
 * compared through cardStates, which also records each card's chapter and its derived sort
 * position. Ids found only in old become DeletedRow entries, except terms and the cards of deleted
 * chapters. Text constants cut off the end of the list are deleted by their position.
 */
#include "wingnote-pack/source_diff.h"

#include <map>

namespace wn::pack {

namespace {

// A card as it ends up in the file, including the sort position its test links get.
struct CardState
{
    qint64 chapter = 0;
    qint64 sortBy = 0;
    // Points into the GroupSource the map was built from, which must outlive the map.
    const CardRow* row = nullptr;
};

std::map<qint64, CardState> cardStates(const GroupSource& g)
{
    std::map<qint64, CardState> cards;
    for (const ChapterRow& chapter : g.chapters) {
        // Sort positions restart at 10 in each chapter and step by 10 in file order. A card
        // inserted ahead of others shifts all of them: cards 7 and 8 at 10 and 20 move to 20 and
        // 30, and both count as changed.
        qint64 sort = 0;
        for (const CardRow& card : chapter.cards) {
            sort += 10;
            // An id repeated across chapters keeps only its last occurrence here.
            cards[card.id] = {chapter.id, sort, &card};
        }
    }
    return cards;
}

bool sameLinks(const std::vector<TermLink>& a, const std::vector<TermLink>& b)
{
    // Links compare in order, so the same links in another order count as a change.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].termId != b[i].termId || a[i].shownText != b[i].shownText)
            return false;
    }
    return true;
}

bool sameCard(const CardState& a, const CardState& b)
{
    return a.chapter == b.chapter && a.sortBy == b.sortBy && a.row->questionText == b.row->questionText &&
           a.row->answerText == b.row->answerText && a.row->tests == b.row->tests &&
           a.row->important == b.row->important && a.row->reference == b.row->reference && sameLinks(a.row->links, b.row->links);
}

// An id is changed when it is new or its row differs by same. Ids of old still unmatched after the
// pass are deleted rows of table, recorded only when deleted is given.
template <typename Row, typename Same>
void diffRows(const std::vector<Row>& old, const std::vector<Row>& now, const QString& table, Same same,
              std::set<qint64>& changed, std::vector<DeletedRow>* deleted)
{
    std::map<qint64, const Row*> before;
    for (const Row& row : old)
        before[row.id] = &row;
    for (const Row& row : now) {
        const auto it = before.find(row.id);
        if (it == before.end() || !same(*it->second, row))
            changed.insert(row.id);
        // Erasing matched ids leaves exactly the ids missing from now.
        if (it != before.end())
            before.erase(it);
    }
    if (deleted) {
        for (const auto& [id, row] : before)
            deleted->push_back({table, id});
    }
}

} // namespace

RowSelection DiffSources(const GroupSource& old, const GroupSource& now)
{
    RowSelection s;
    diffRows(old.chapters, now.chapters, QStringLiteral("chapters"),
             [](const ChapterRow& a, const ChapterRow& b) { return a.name == b.name && a.sortBy == b.sortBy; },
             s.chapters, &s.deleted);
    diffRows(old.tests, now.tests, QStringLiteral("tests"),
             [](const TestRow& a, const TestRow& b) { return a.name == b.name; }, s.tests, &s.deleted);
    diffRows(old.images, now.images, QStringLiteral("images"),
             [](const ImageRow& a, const ImageRow& b) {
                 return a.bytes == b.bytes && a.screenName == b.screenName && a.file == b.file;
             },
             s.images, &s.deleted);
    // Definitions are matched by their term; a withdrawn term's text does no harm.
    diffRows(old.terms, now.terms, QString(),
             [](const TermRow& a, const TermRow& b) { return a.term == b.term && a.definition == b.definition; },
             s.terms, nullptr);

    const std::map<qint64, CardState> before = cardStates(old);
    const std::map<qint64, CardState> after = cardStates(now);
    std::set<qint64> deletedChapters;
    // Chapter deletions are gathered first, so their cards can be skipped below.
    for (const DeletedRow& row : s.deleted) {
        if (row.table == QLatin1String("chapters"))
            deletedChapters.insert(row.id);
    }
    for (const auto& [id, state] : after) {
        const auto it = before.find(id);
        // A card that moved to another chapter or to another place in its chapter differs in
        // chapter or sortBy and is sent again.
        if (it == before.end() || !sameCard(it->second, state))
            s.cards.insert(id);
    }
    for (const auto& [id, state] : before) {
        // The cards of a deleted chapter go with the chapter.
        if (!after.count(id) && !deletedChapters.count(state.chapter))
            s.deleted.push_back({QStringLiteral("questions"), id});
    }
    // Text constants are numbered in their order; the ids beyond the new list are gone.
    for (std::size_t id = now.constants.size() + 1; id <= old.constants.size(); ++id)
        s.deleted.push_back({QStringLiteral("textconst"), qint64(id)});
    return s;
}

} // namespace wn::pack
