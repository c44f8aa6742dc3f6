/*
 * Runs one quiz session over the cards handed over in the QuizHandOver, turning user input into
 * page changes and mark writes. start() checks the hand-over, sets up the run state and shows the
 * first card. All later input goes through post(). While a query to the view about an interactive
 * choice page is outstanding, posted actions queue and drain() replays them in order. ShowQuestion
 * and ShowAnswer build text, and display() turns it into a page, writes it to PagePath and tells
 * the view to show it. Choice pages hold the user's answer only in the view, so the code avoids
 * rebuilding them and asks for the given answer before leaving one.
 */
#include "quiz/quiz_engine.h"

#include "content/generated_files.h"
#include "content/glossary_terms.h"
#include "content/group_codes.h"
#include "content/parse_images.h"
#include "content/rotor_words.h"
#include "quiz/choice_icons.h"
#include "quiz/quiz_log.h"
#include "store/app_context.h"
#include "store/card_notes.h"
#include "store/personal_group.h"
#include "util/error_report_text.h"
#include "util/text.h"

#include <QStringList>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kSection = QStringLiteral("Settings");

// Returns an empty string when the run can be used, otherwise the reason. CardList is read from
// index 1 to n, and each entry must index Rows. Unless OrderMode is 1, RandomOrder must be as long
// as CardList, and entries 1..n must be a permutation of 1..n. For example, with n = 3, {2,3,1}
// passes, while {2,2,1} fails because the second 2 finds used[2] already set.
QString HandOverProblem(const QuizHandOver& run, const Database* connection)
{
    const int n = run.cardCount();
    if (!connection || !run.Rows)
        return QStringLiteral("the test group's file is not open");
    if (n < 1)
        return QStringLiteral("no card was selected");
    for (int p = 1; p <= n; ++p) {
        const int row = run.CardList[size_t(p)];
        if (row < 0 || size_t(row) >= run.Rows->size())
            return QStringLiteral("card %1 of the run names no selected row").arg(p);
    }
    // Every order but subject order goes through RandomOrder.
    if (run.Settings.OrderMode != 1) {
        if (run.RandomOrder.size() != run.CardList.size())
            return QStringLiteral("the random order does not cover every card");
        std::vector<bool> used(size_t(n) + 1, false);
        for (int p = 1; p <= n; ++p) {
            const int to = run.RandomOrder[size_t(p)];
            if (to < 1 || to > n || used[size_t(to)])
                return QStringLiteral("the random order is not a permutation of the cards");
            used[size_t(to)] = true;
        }
    }
    return QString();
}

} // namespace

QuizEngine::QuizEngine(AppContext& context, QuizHandOver& run, QuizView& view, QObject* parent)
    : QObject(parent), context_(context), run_(run), view_(view)
{
    // The countdown ticks once a second, and each tick takes one from SecondsLeft.
    tmAnswer_.setInterval(1000);
    connect(&tmAnswer_, &QTimer::timeout, this, &QuizEngine::countdownTick);
}

// On a bad hand-over, finished_ is set so post() drops all later input, and false is returned.
bool QuizEngine::start()
{
    state_ = QuizRun{};
    finished_ = false;
    helicopterGroup_ = isHelicopterCode(context_.groups.catalog.CurrentGroupCode);
    const QString problem = HandOverProblem(run_, context_.groups.connection());
    if (!problem.isEmpty()) {
        finished_ = true;
        report(QStringLiteral("The quiz cannot start: %1.").arg(problem));
        return false;
    }

    const AircraftIdentity& air = context_.groups.aircraft;
    // A link id is kept only when AirType is 0; otherwise it is 0.
    state_.AircraftLinkId = air.AirType == 0 ? air.AirID : 0;
    QStringList chapters;
    for (const qint64 id : run_.CheckedChapterIds)
        chapters << QString::number(id);
    state_.ChapterIdList = chapters.join(QLatin1Char(','));

    const bool resuming = context_.run.ResumingSession;
    // A resumed session takes its QA order and font offset from the session store, and a new run
    // takes them from the saved settings.
    if (resuming) {
        SessionStore& session = context_.sessions;
        state_.QASetting = session.GetSessionParam(QStringLiteral("QASetting"), QStringLiteral("NORMAL"));
        state_.FontOffset =
            LeadingInt(session.GetSessionParam(QStringLiteral("FontSize"), QStringLiteral("0")));
    } else {
        const SettingsStore& settings = context_.settings;
        state_.QASetting =
            settings.get(kApp, kSection, QStringLiteral("QASetting"), QStringLiteral("NORMAL"));
        state_.FontOffset =
            LeadingInt(settings.get(kApp, kSection, QStringLiteral("FontSize"), QStringLiteral("0")));
    }

    state_.CardCount = run_.cardCount();
    int position = 1;
    if (resuming)
        position = run_.Settings.OrderMode == 1 ? run_.StartPosition : run_.RandomStartPosition;
    // A stored position outside 1..CardCount falls back to 1; for example, 12 in a 10-card run
    // starts at card 1.
    state_.Position = (position >= 1 && position <= state_.CardCount) ? position : 1;
    state_.MarksChanged = false;
    counterFixed_ = CounterFixedPart(state_.CardCount, run_.Settings.OrderMode);
    // SeenFlags is indexed by position from 1, so slot 0 is never used.
    state_.SeenFlags.assign(size_t(state_.CardCount) + 1, false);
    recorder_.start(state_.CardCount);
    clock_.start();
    countdownVisible_ = false;
    state_.PagePath = QuizPagePath(context_.folders.tempFolder);
    // The flag picture is written before the first page, because pageContext points every page at
    // that file.
    WriteFlagPicture(FlagOnBlueFilename(context_.folders.tempFolder));
    ShowQuestion();
    return true;
}

// A position maps through RandomOrder unless OrderMode is 1, then through CardList to a row. For
// example, position 2 with RandomOrder[2] = 5 and CardList[5] = 17 gives Rows[17]. An edited copy
// of that card, if one exists, is returned instead.
const SelectionRow& QuizEngine::currentRow() const
{
    const size_t position = size_t(state_.Position);
    const int entry = run_.Settings.OrderMode == 1 ? int(position) : run_.RandomOrder[position];
    const SelectionRow& row = (*run_.Rows)[size_t(run_.CardList[size_t(entry)])];
    if (const auto edited = editedRows_.find(row.QuestionID); edited != editedRows_.end())
        return edited->second;
    return row;
}

QString QuizEngine::countdownUnit() const
{
    return state_.SecondsLeft == 1 ? QStringLiteral("second.") : QStringLiteral("seconds.");
}

RunSummary QuizEngine::summary() const
{
    RunSummary summary = recorder_.summary();
    // Whole seconds since start(), from integer division; 0 when the clock never started.
    summary.seconds = clock_.isValid() ? clock_.elapsed() / 1000 : 0;
    return summary;
}

void QuizEngine::setColorScheme(ColorScheme scheme)
{
    if (scheme_ == scheme)
        return;
    scheme_ = scheme;
    // A choice page keeps its answer; it changes with the next card.
    if (!finished_ && !waiting_ && state_.CardCount > 0 && !state_.IsChoicePage)
        rerender();
}

bool QuizEngine::AllRead() const
{
    // Returns true when every position from 1 to CardCount has been seen, and also for a run with
    // no cards.
    for (int p = 1; p <= state_.CardCount; ++p) {
        if (!state_.SeenFlags[size_t(p)])
            return false;
    }
    return true;
}

// ---- input ---------------------------------------------------------------------------

void QuizEngine::post(std::function<void()> action)
{
    // After the run finishes, input is dropped. While a query is outstanding, it is queued in
    // arrival order. Otherwise it runs now.
    if (finished_)
        return;
    if (waiting_) {
        pending_.push_back(std::move(action));
        return;
    }
    action();
}

void QuizEngine::drain()
{
    // Stops as soon as a replayed action starts a new query. The remaining actions wait for that
    // query's callback, which drains again.
    while (!waiting_ && !pending_.empty() && !finished_) {
        std::function<void()> action = std::move(pending_.front());
        pending_.pop_front();
        action();
    }
    // Actions left when the run ends are thrown away.
    if (finished_)
        pending_.clear();
}

bool QuizEngine::keyReleased(int key, Qt::KeyboardModifiers modifiers)
{
    // Returns whether the key was used. An edit key is not claimed when cards cannot be edited.
    const KeyAction action = KeyActionFor(key, modifiers);
    switch (action) {
    case KeyAction::None:
        return false;
    case KeyAction::Previous:
        post([this] { MoveTo(Direction::Previous); });
        break;
    case KeyAction::First:
        post([this] { MoveTo(Direction::First); });
        break;
    case KeyAction::Next:
        post([this] { MoveTo(Direction::Next); });
        break;
    case KeyAction::Last:
        post([this] { MoveTo(Direction::Last); });
        break;
    case KeyAction::Space:
        post([this] { spaceAction(); });
        break;
    case KeyAction::Easy:
        post([this] { setDifficulty(1); });
        break;
    case KeyAction::Neutral:
        post([this] { setDifficulty(0); });
        break;
    case KeyAction::Hard:
        post([this] { setDifficulty(2); });
        break;
    case KeyAction::Flag:
        post([this] { toggleFlag(); });
        break;
    case KeyAction::LargerFont:
        post([this] { changeFont(0); });
        break;
    case KeyAction::SmallerFont:
        post([this] { changeFont(1); });
        break;
    case KeyAction::Note:
        noteClicked();
        break;
    case KeyAction::EditCard:
        if (!canEditCards())
            return false;
        editClicked();
        break;
    }
    return true;
}

void QuizEngine::noteClicked()
{
    // The note is read when the action runs, so it belongs to the card current at that moment.
    post([this] { view_.editNote(noteText()); });
}

void QuizEngine::editClicked()
{
    post([this] {
        // Editing is checked again when the action runs, since the connection may have gone by
        // then.
        if (canEditCards())
            view_.editCard(currentRow().QuestionID);
    });
}

QString QuizEngine::noteText() const
{
    // Empty when there is no notes file, after the run ends, or when reading fails.
    if (run_.NotesPath.isEmpty() || finished_)
        return QString();
    const Result<QString> note = ReadCardNote(run_.NotesPath, run_.GroupId, currentRow().QuestionID);
    return note.valueOr(QString());
}

bool QuizEngine::saveNote(const QString& note)
{
    if (run_.NotesPath.isEmpty() || finished_)
        return false;
    const Status saved = WriteCardNote(run_.NotesPath, run_.GroupId, currentRow().QuestionID, note);
    if (!saved) {
        report(saved.message());
        return false;
    }
    // The answer text includes the note, so a shown answer is rebuilt to show the new one. A
    // choice page is left alone so its given answer stays.
    if (state_.AnswerShown && !state_.IsChoicePage)
        ShowAnswer();
    return true;
}

bool QuizEngine::canEditCards() const
{
    // Only personal groups with an open file can be edited.
    return IsPersonalGroupId(run_.GroupId) && context_.groups.connection();
}

void QuizEngine::cardEdited(qint64 cardId, const QString& question, const QString& answer)
{
    post([this, cardId, question, answer] {
        // The edited copy is keyed by card id and takes precedence in currentRow, while the
        // handed-over rows stay as they were.
        for (const SelectionRow& row : *run_.Rows) {
            if (row.QuestionID != cardId)
                continue;
            SelectionRow changed = row;
            changed.QuestionText = question;
            changed.AnswerText = answer;
            editedRows_[cardId] = changed;
        }
        // The page is refreshed only when the edited card is the one on screen, keeping whichever
        // face it was showing.
        if (finished_ || currentRow().QuestionID != cardId)
            return;
        if (state_.AnswerShown)
            ShowAnswer();
        else
            ShowQuestion();
    });
}

void QuizEngine::answerButtonClicked()
{
    post([this] { spaceAction(); });
}

void QuizEngine::continueLinkFollowed()
{
    post([this] { spaceAction(); });
}

void QuizEngine::navigationClicked(int index)
{
    // Only indices 0..3 are accepted. Whether the button is enabled is checked when the action
    // runs, against the page current then.
    if (index < 0 || index > 3)
        return;
    post([this, index] {
        if (navEnabled_[size_t(index)])
            MoveTo(Direction(index));
    });
}

void QuizEngine::difficultyClicked(int index)
{
    post([this, index] { setDifficulty(index); });
}

void QuizEngine::flagClicked()
{
    post([this] { toggleFlag(); });
}

void QuizEngine::fontSizeClicked(int index)
{
    post([this, index] { changeFont(index); });
}

void QuizEngine::orderClicked()
{
    post([this] {
        // Toggles the order: REVERSED becomes NORMAL, and any other value becomes REVERSED. The
        // choice is saved for later runs.
        state_.QASetting = state_.QASetting == QLatin1String("REVERSED") ? QStringLiteral("NORMAL")
                                                                          : QStringLiteral("REVERSED");
        context_.settings.put(kApp, kSection, QStringLiteral("QASetting"), state_.QASetting);
        // The button is hidden on a choice page; rebuilding one would throw its answer away.
        if (!state_.IsChoicePage)
            rerender();
        view_.controlsChanged();
    });
}

void QuizEngine::countdownTick()
{
    // A move that waits for the page will restart the countdown for its card.
    if (finished_ || waiting_)
        return;
    if (!countdownVisible_) {
        tmAnswer_.stop();
        return;
    }
    // For example, when SecondsLeft is 1, it drops to 0, the timer stops and the answer is shown.
    const int before = state_.SecondsLeft;
    state_.SecondsLeft = before - 1;
    if (before <= 1) {
        tmAnswer_.stop();
        countdownVisible_ = false;
        // An interactive choice page is already complete; rebuilding it would lose a given
        // answer.
        if (!state_.IsChoicePage)
            ShowAnswer();
        else
            view_.controlsChanged();
        return;
    }
    view_.controlsChanged();
}

// ---- steps ---------------------------------------------------------------------------

void QuizEngine::askChoiceState(std::function<void(ChoiceState)> then)
{
    // While waiting_ is set, post() queues input. The callback clears it, runs the continuation
    // unless the run has ended, then replays the queue.
    waiting_ = true;
    view_.queryChoiceState([this, then = std::move(then)](ChoiceState choice) {
        waiting_ = false;
        if (!finished_)
            then(choice);
        drain();
    });
}

void QuizEngine::countChoice(ChoiceState choice)
{
    // A state that is neither correct nor incorrect counts nothing, logs nothing and leaves the
    // card unseen.
    if (choice == ChoiceState::Correct)
        ++state_.CorrectCount;
    else if (choice == ChoiceState::Incorrect)
        ++state_.IncorrectCount;
    else
        return;
    logEvent(choice == ChoiceState::Correct ? ReviewEvent::ChoiceRight : ReviewEvent::ChoiceWrong);
    recorder_.choiceAnswered(choice == ChoiceState::Correct);
    // The answer of a choice page is what the user sees of it: counting it makes it seen,
    // so a run "until I've seen each card once" can end.
    state_.SeenFlags[size_t(state_.Position)] = true;
}

void QuizEngine::MoveTo(Direction direction)
{
    if (finished_)
        return;
    // A choice page's answer lives only in the view, so it is fetched and counted before the page
    // is left.
    if (state_.IsChoicePage) {
        askChoiceState([this, direction](ChoiceState choice) {
            countChoice(choice);
            moveAfterCount(direction);
        });
        return;
    }
    moveAfterCount(direction);
}

void QuizEngine::moveAfterCount(Direction direction)
{
    // PositionAfterMove gives the new position, and the next card then opens on its question face.
    state_.Position = PositionAfterMove(state_.Position, state_.CardCount, direction);
    ShowQuestion();
}

void QuizEngine::spaceAction()
{
    answerFace_ = state_.AnswerShown ? QLatin1Char('A') : QLatin1Char('X');
    // Space moves on from a shown answer, and otherwise reveals the answer.
    if (state_.AnswerShown)
        MoveTo(Direction::Next);
    else
        ShowAnswer();
}

bool QuizEngine::readMarks()
{
    const Result<StoredMarks> marks = context_.groups.readMarks(currentRow().QuestionID);
    // When the marks cannot be read, the failure is reported and false is returned. ShowQuestion
    // then stops and leaves the page as it was.
    if (!marks) {
        report(ErrorReportText(3021, marks.message(), 20, QStringLiteral("ShowQuestion"),
                               QStringLiteral("frmQuiz")));
        return false;
    }
    state_.DifficultyIndex = DifficultyIndexOf(marks->Difficulty);
    state_.CardFlagged = marks->isFlagged;
    return true;
}

void QuizEngine::ShowQuestion()
{
    if (finished_)
        return;
    // When AskMode is 1 and every card has been seen, the run ends. The timer stops and queued
    // input is dropped.
    if (run_.Settings.AskMode == 1 && AllRead()) {
        finished_ = true;
        tmAnswer_.stop();
        pending_.clear();
        view_.runFinished();
        return;
    }
    if (!readMarks())
        return;
    recorder_.cardShown(state_.Position);

    const SelectionRow& row = currentRow();
    cardShown_.start();
    chapterText_ = run_.Settings.TestName + QStringLiteral(": ") + row.ChapterName;
    // trimmed() removes the trailing space when the fixed part of the counter is empty.
    recordsText_ = (QString::number(state_.Position) + QLatin1Char(' ') + counterFixed_).trimmed();
    const bool notFirst = state_.Position > 1;
    const bool notLast = state_.Position < state_.CardCount;
    // Entries 0 and 1 need a card before the current one, and entries 2 and 3 need a card after
    // it.
    navEnabled_ = {notFirst, notFirst, notLast, notLast};
    state_.QuestionHasRotorWords = HasRotorWords(row.QuestionText);
    // Clearing AnswerPart makes rerender() show the question alone until the answer is revealed.
    state_.AnswerPart.clear();

    // When AnswerMode is 1, the answer is shown at once; otherwise the question comes first.
    if (run_.Settings.AnswerMode == 1) {
        ShowAnswer();
    } else {
        display(currentQuestionText(), QString());
        // This is set after display(), because display() decides whether the page is a choice
        // page.
        answerFace_ = state_.IsChoicePage ? QLatin1Char('X') : QLatin1Char('A');
        if (run_.Settings.AnswerMode == 2) {
            tmAnswer_.stop();
            // The countdown lasts at least one second, even when no positive time was handed over.
            state_.SecondsLeft = run_.AnswerSecondsNumber > 0 ? run_.AnswerSecondsNumber : 1;
            countdownVisible_ = true;
            tmAnswer_.start();
        }
    }
    view_.controlsChanged();
}

void QuizEngine::ShowAnswer()
{
    if (finished_)
        return;
    const SelectionRow& row = currentRow();
    GroupFiles& groups = context_.groups;
    // The answer part depends on the database, the rotor direction, the card's reference, the
    // helicopter setting and the current note, so it is rebuilt each time it is shown.
    state_.AnswerPart = BuildAnswerPart(row.QuestionText, row.AnswerText, groups.connection(),
                                        context_.folders.tempFolder, run_.Settings.RotorDirection,
                                        pageContext().FeedbackFooter, groups.readReference(row.QuestionID),
                                        helicopterGroup_, noteText());
    display(currentQuestionText(), state_.AnswerPart);
    // Showing the answer marks the card seen for the "each card once" ending.
    state_.SeenFlags[size_t(state_.Position)] = true;
    // An interactive choice page logs its answer when it is counted.
    if (!state_.IsChoicePage)
        logEvent(ReviewEvent::AnswerShown);
    view_.controlsChanged();
}

void QuizEngine::setDifficulty(int index)
{
    const int wanted = DifficultyIndexOf(index);
    const qint64 questionId = currentRow().QuestionID;
    const Status written = context_.groups.writeDifficulty(questionId, wanted, run_.Review, secondsOnCard());
    // On success, the recorder gets the old and new index so its totals can move the card between
    // marks.
    if (written) {
        recorder_.markChanged(state_.DifficultyIndex, wanted);
        state_.DifficultyIndex = wanted;
        state_.MarksChanged = true;
    } else {
        report(QStringLiteral("The mark could not be saved (%1).\nThe card keeps the mark stored in the test group's file.")
                   .arg(written.message()));
        // After a failed write, the stored mark is read back so the page matches the file. If that
        // read also fails, the old index stays.
        if (const Result<StoredMarks> stored = context_.groups.readMarks(questionId))
            state_.DifficultyIndex = DifficultyIndexOf(stored->Difficulty);
    }
    view_.controlsChanged();
}

void QuizEngine::toggleFlag()
{
    const bool wanted = !state_.CardFlagged;
    const qint64 questionId = currentRow().QuestionID;
    const Status written = context_.groups.writeFlag(questionId, wanted, run_.Review, secondsOnCard());
    // The recorder is told the new flag only once the file holds it.
    if (written) {
        recorder_.flagChanged(wanted);
        state_.CardFlagged = wanted;
        state_.MarksChanged = true;
        // A choice page gets the banner in place, so an answer already given stays.
        if (state_.IsChoicePage)
            view_.setFlagBannerInPage(wanted,
                                      FlaggedHTMLTable(FlagOnBlueFilename(context_.folders.tempFolder),
                                                       context_.folders.tempFolder));
        else
            rerender();
    } else {
        report(QStringLiteral("The flag could not be saved (%1).\nThe card keeps the flag stored in the test group's file.")
                   .arg(written.message()));
        // The flag is read back from the file after a failed write, and kept unchanged if that
        // read fails too.
        if (const Result<StoredMarks> stored = context_.groups.readMarks(questionId))
            state_.CardFlagged = stored->isFlagged;
    }
    view_.controlsChanged();
}

void QuizEngine::changeFont(int index)
{
    // Index 0 enlarges the font without an upper limit. Any other index shrinks it, but not below
    // -5, so at -5 it stays -5.
    if (index == 0)
        ++state_.FontOffset;
    else if (state_.FontOffset > -5)
        --state_.FontOffset;
    context_.settings.put(kApp, kSection, QStringLiteral("FontSize"), QString::number(state_.FontOffset));
    if (!state_.IsChoicePage) {
        rerender();
        view_.controlsChanged();
        return;
    }
    // Resizing would rebuild the choice page, so its state is fetched first. An answered page is
    // counted and left as the answer button would leave it, and an unanswered one is redrawn.
    askChoiceState([this](ChoiceState choice) {
        if (choice == ChoiceState::Correct || choice == ChoiceState::Incorrect) {
            // An answered choice page: go on as the answer button would, counting it.
            answerFace_ = QLatin1Char('A');
            countChoice(choice);
            moveAfterCount(Direction::Next);
        } else {
            rerender();
            view_.controlsChanged();
        }
    });
}

void QuizEngine::rerender()
{
    // This rebuilds the current face: the question alone while AnswerPart is empty, otherwise the
    // question with its answer.
    display(currentQuestionText(), state_.AnswerPart);
}

QString QuizEngine::currentQuestionText() const
{
    const QString& raw = currentRow().QuestionText;
    // Rotor words are replaced only in helicopter groups. Images are then resolved, and glossary
    // terms marked.
    const QString text = helicopterGroup_ ? ReplaceRotorWords(raw, run_.Settings.RotorDirection) : raw;
    Database* db = context_.groups.connection();
    return PresentGlossaryTerms(ParseImages(text, db, context_.folders.tempFolder), db);
}

PageContext QuizEngine::pageContext() const
{
    // The context is built fresh for every page, so the font, scores, scheme and footer are always
    // current.
    PageContext context;
    context.FontOffset = state_.FontOffset;
    context.QASetting = state_.QASetting;
    context.MultipleChoiceMode = run_.Settings.MultipleChoiceMode;
    context.CorrectCount = state_.CorrectCount;
    context.IncorrectCount = state_.IncorrectCount;
    FeedbackContext feedback;
    feedback.QuestionID = currentRow().QuestionID;
    feedback.TestID = run_.Settings.TestID;
    feedback.AircraftLinkId = state_.AircraftLinkId;
    feedback.ChapterIdList = state_.ChapterIdList;
    feedback.Helicopter = helicopterGroup_;
    context.FeedbackFooter = FeedbackFooter(feedback);
    context.FlagPicturePath = FlagOnBlueFilename(context_.folders.tempFolder);
    context.BackgroundPath = BackgroundImageFileName(context_.folders.tempFolder);
    context.TempFolder = context_.folders.tempFolder;
    context.Scheme = scheme_;
    return context;
}

void QuizEngine::display(const QString& question, const QString& answer)
{
    const BuiltPage page = QuizBG(question, answer, state_.CardFlagged, pageContext());
    // The built page decides whether the answer is shown and whether the page is an interactive
    // choice page, and later input depends on both.
    state_.AnswerShown = page.AnswerShown;
    state_.IsChoicePage = page.IsChoicePage;
    lastPage_ = page.html;
    QString error;
    // A failed write is reported, but the view is still pointed at PagePath.
    if (!SendQAToDisplay(page, state_.PagePath, &error))
        report(ErrorReportText(3022, QStringLiteral("the card page could not be written: %1").arg(error), 70,
                               QStringLiteral("SendQAToDisplay"), QStringLiteral("frmQuiz")));
    view_.showPage(state_.PagePath);
}

double QuizEngine::secondsOnCard() const
{
    // Counts from the last ShowQuestion, or gives 0 before any card is shown.
    return cardShown_.isValid() ? double(cardShown_.elapsed()) / 1000.0 : 0.0;
}

void QuizEngine::logEvent(ReviewEvent event)
{
    // The history is a record beside the marks: a failure is logged, the run goes on.
    const Status logged = context_.groups.logCardEvent(currentRow().QuestionID, event, run_.Review, secondsOnCard());
    if (!logged)
        qCWarning(lcQuiz, "review not logged: %s", qUtf8Printable(logged.message()));
}

void QuizEngine::report(const QString& message)
{
    // The log gets the message on one line, with line ends turned into spaces, while the view gets
    // it unchanged.
    qCWarning(lcQuiz, "%s", qUtf8Printable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    view_.reportFailure(message);
}

} // namespace wn
