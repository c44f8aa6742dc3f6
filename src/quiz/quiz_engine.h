#pragma once
#include "quiz/quiz_page.h"
#include "quiz/quiz_run.h"
#include "quiz/run_summary.h"
#include "selection/selection_types.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>
#include <map>
#include <functional>

namespace wn {

struct AppContext;

// What the displayed page says about its multiple-choice part.
enum class ChoiceState { NoChoicePage, Unanswered, Correct, Incorrect };

// The window side of a run. The engine decides; the view shows.
class QuizView
{
public:
    virtual ~QuizView() = default;
    // Load the page file into the browser.
    virtual void showPage(const QString& pagePath) = 0;
    // Read the result state of the displayed page; done may be called later.
    virtual void queryChoiceState(std::function<void(ChoiceState)> done) = 0;
    // Show or remove the flag banner inside the displayed page, without reloading it.
    virtual void setFlagBannerInPage(bool flagged, const QString& bannerHtml) = 0;
    // Labels, faces, enabled states or visibility changed: read them from the engine.
    virtual void controlsChanged() = 0;
    // Every card has been seen in a run "until I've seen each card once".
    virtual void runFinished() = 0;
    virtual void reportFailure(const QString& message) = 0;
    // The user asked to write a note on the current card (T): show an editor holding
    // current and hand the text to QuizEngine::saveNote.
    virtual void editNote(const QString& current) { Q_UNUSED(current); }
    // The user asked to edit the current card of a personal group (Ctrl+E): show the
    // editor and hand the saved texts to QuizEngine::cardEdited.
    virtual void editCard(qint64 cardId) { Q_UNUSED(cardId); }
};

// One run of the quiz screen, driven by keys, buttons, links and the countdown. Input that
// arrives while the engine waits for the page's answer state is held and handled after it.
class QuizEngine final : public QObject
{
    Q_OBJECT
public:
    // The cards' marks are read and written through context.groups, whose connection is open.
    QuizEngine(AppContext& context, QuizHandOver& run, QuizView& view, QObject* parent = nullptr);

    // Sets up the run and shows its first card; false (reported) when the hand-over is unusable.
    bool start();

    // User input.
    bool keyReleased(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier); // true: one of ours
    void answerButtonClicked();
    void navigationClicked(int index); // 0 first, 1 previous, 2 next, 3 last
    void continueLinkFollowed();
    void difficultyClicked(int index); // 0 Neutral, 1 Easy, 2 Hard
    void flagClicked();
    void fontSizeClicked(int index);   // 0 larger, 1 smaller
    void orderClicked();
    void countdownTick();
    void noteClicked();
    void editClicked();

    // The user's note on the current card ("" for none), and storing a new one (shown at
    // once when the answer is). A note that cannot be stored is reported.
    QString noteText() const;
    bool saveNote(const QString& note);
    // Cards of the user's own groups can be edited from the run.
    bool canEditCards() const;
    // The card was changed in the editor: the run shows the new texts.
    void cardEdited(qint64 cardId, const QString& question, const QString& answer);

    // The steps themselves.
    void MoveTo(Direction direction);
    void ShowQuestion();
    void ShowAnswer();
    bool AllRead() const;

    // What the screen shows.
    const QuizRun& state() const { return state_; }
    // A helicopter group: its rotor tags are worded for rotorDirection().
    bool wordsRotorTags() const { return helicopterGroup_; }
    int rotorDirection() const { return run_.Settings.RotorDirection; }
    const QuizHandOver& handOver() const { return run_; }
    const SelectionRow& currentRow() const;
    QString chapterText() const { return chapterText_; }
    QString recordsText() const { return recordsText_; }
    bool navigationEnabled(int index) const { return navEnabled_.at(size_t(index)); }
    QChar answerFace() const { return answerFace_; } // 'A' show the answer, 'X' go on
    bool answerButtonVisible() const { return run_.Settings.AnswerMode == 0; }
    bool countdownVisible() const { return countdownVisible_; }
    QString countdownNumber() const { return QString::number(state_.SecondsLeft); }
    QString countdownUnit() const;
    bool orderButtonVisible() const { return !state_.IsChoicePage; }
    bool finished() const { return finished_; }
    bool waiting() const { return waiting_; }
    const QString& lastPage() const { return lastPage_; }
    // What the run did so far, with the time since start().
    RunSummary summary() const;
    // The pages are built for this scheme from the next one on; a flashcard is rebuilt now.
    void setColorScheme(ColorScheme scheme);
    QTimer& answerTimer() { return tmAnswer_; }

private:
    void post(std::function<void()> action);
    void drain();
    void askChoiceState(std::function<void(ChoiceState)> then);
    void countChoice(ChoiceState state);
    void moveAfterCount(Direction direction);
    void spaceAction();
    bool readMarks();
    void changeFont(int index);
    void toggleFlag();
    void setDifficulty(int index);
    void rerender();
    QString currentQuestionText() const;
    PageContext pageContext() const;
    void display(const QString& question, const QString& answer);
    void report(const QString& message);
    // Review log: the seconds since the card was shown, and a row for an event without a mark.
    double secondsOnCard() const;
    void logEvent(ReviewEvent event);

    AppContext& context_;
    QuizHandOver& run_;
    QuizView& view_;
    QuizRun state_;
    QTimer tmAnswer_;
    QString counterFixed_;
    QString chapterText_;
    QString recordsText_;
    std::array<bool, 4> navEnabled_{false, false, false, false};
    QChar answerFace_ = QLatin1Char('A');
    bool countdownVisible_ = false;
    bool finished_ = false;
    bool helicopterGroup_ = false; // rotor tags become words for the chosen direction
    bool waiting_ = false;
    bool draining_ = false;
    std::deque<std::function<void()>> pending_;
    QString lastPage_;
    QElapsedTimer cardShown_;
    std::map<qint64, SelectionRow> editedRows_; // cards changed in the editor during the run
    ColorScheme scheme_ = ColorScheme::Light;
    RunSummaryRecorder recorder_;
    QElapsedTimer clock_;
};

} // namespace wn
