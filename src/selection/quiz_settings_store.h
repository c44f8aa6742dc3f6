#pragma once
#include "selection/selection_types.h"
#include "store/group_files.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace wn {

struct AppContext;

// The texts of the seconds list, in list order.
const QStringList& AnswerSecondsChoices();
// The longest search phrase the search box takes.
constexpr int kSearchPhraseMaxLength = 40;

// QuizSettings as restored when the settings screen opens: from the saved session while
// one is being resumed, otherwise from section "QSET" of the settings store. tests are the
// entries of the test list; the chosen one is the restored test or the first.
// A stored value that a field cannot take (a negative option, a check value other than 0
// or 1) gives that field its default; the other fields are restored as usual.
QuizSettings GetUserSettings(AppContext& context, const std::vector<TestEntry>& tests);

// Section "QSET": TEST<catalog position>, WHICH, ORDER, IMPORTANT, MC, ASK, ANSWERS, SECONDS;
// for a helicopter group also ROTOR, in the settings of its group code (with its chapter marks).
void SaveUserSettings(AppContext& context, const QuizSettings& settings);

struct ChapterEntry; // selection_engine.h
// Key "Chapter<ChapterID>" = "YES" / "NO" for every entry of the chapter list, in the
// settings of the current group code, section "Chapters".
void SaveCheckBoxSettings(AppContext& context, const std::vector<ChapterEntry>& chapters);
// The remembered check mark of one chapter of the current group code ("YES" when none).
bool StoredChapterMark(const AppContext& context, qint64 chapterId);

} // namespace wn
