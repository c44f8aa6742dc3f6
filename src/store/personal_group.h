#pragma once
#include "store/database.h"
#include "util/result.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace wn {

// Groups the user makes: ordinary protected group files in the data folder whose GroupID
// lies in a range no publisher uses, so the update tool leaves them alone.
constexpr qint64 kFirstPersonalGroupId = 900000;
bool IsPersonalGroupId(qint64 groupId);
// The GroupID a group file names in its settings; 0 when it names none or cannot be read.
qint64 GroupIdOfFile(Database& db);

// The one test every personal card belongs to, so the study settings select them.
constexpr qint64 kPersonalTestId = 1;

// Creates a new personal group file in dataFolder named after the group ("<name>.dat",
// a number added when taken) with the next free personal GroupID there. Returns its path.
// The file appears complete or not at all.
Result<QString> CreatePersonalGroup(const QString& dataFolder, const QString& groupName);

// The plain main-menu picture of a personal group (SVG): a card and the group's name.
QByteArray PersonalGroupPicture(const QString& groupName);

// A card as the editor and the import see it.
struct PersonalCard
{
    qint64 id = 0;    // 0: a new card
    QString question; // HTML, as stored
    QString answer;
    QString chapter; // chapter name; created when the group has none of that name
    int difficulty = 0;
    QList<qint64> tests;  // empty: kPersonalTestId
    bool flagged = false; // read only: the user's flag
};

// Adds the cards in one transaction: all or none. progress(done) is called now and then;
// a set cancel flag rolls everything back. Ids of the new cards follow the group's highest.
Status AddPersonalCards(Database& db, const std::vector<PersonalCard>& cards,
                        const std::function<void(int)>& progress = {},
                        const std::atomic_bool* cancel = nullptr);

// Reads one card of the group file (its chapter by name, its tests).
Result<PersonalCard> ReadPersonalCard(Database& db, qint64 cardId);
// Saves a new card (id 0; returns the new id) or changes an existing one.
Result<qint64> SavePersonalCard(Database& db, const PersonalCard& card);
// Removes the card with its test and glossary links; a chapter left empty goes as well.
Status DeletePersonalCard(Database& db, qint64 cardId);
// Every card of the group in chapter order, then card order.
Result<std::vector<PersonalCard>> ReadAllPersonalCards(Database& db);
// The group's chapter names in their order.
QStringList PersonalChapterNames(Database& db);
// The names of the tests of the group file, by id.
std::vector<std::pair<qint64, QString>> GroupTests(Database& db);

} // namespace wn
