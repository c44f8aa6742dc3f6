#pragma once
#include "quiz/quiz_engine.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>

#include <array>

class QFontMetrics;
class QLabel;
class QToolButton;
class QWebEngineView;

namespace wn {

struct AppContext;

class PictureButton;
class QuizWebPage;

// The text of the window's help button: the difficulty marks and, for a helicopter group,
// how the cards follow the main-rotor direction (1 clockwise, else counterclockwise).
QString QuizHelpText(bool helicopterGroup, int rotorDirection);

// The study window: a toolbar, the card page in the embedded browser and a bottom bar with
// the counter, the countdown and the navigation buttons. The run itself is QuizEngine.
// The chapter's title for a line `width` pixels wide: as it is when it fits, else on two
// lines broken between words, the second cut short with "…" when it is still too long.
QString TwoLineTitle(const QString& text, const QFontMetrics& metrics, int width);

class QuizWindow final : public QDialog, private QuizView
{
    Q_OBJECT
public:
    QuizWindow(AppContext& context, QuizHandOver& run, QWidget* owner = nullptr);
    ~QuizWindow() override;

    // Starts the run (the first card is shown); false when the hand-over was unusable.
    bool startRun();

    QuizEngine& engine() { return engine_; }
    QWebEngineView* browser() const { return cardView; }
    QuizWebPage* webPage() const { return page_; }

    void SaveSession();

    // Ends the run: the summary, then the window closes. Esc, the End button and the
    // window's close button all come here.
    void reject() override;
    // The summary box while it is shown (tests answer it).
    QMessageBox* summaryBox() const { return summaryBox_; }
    // The page and the window follow this View choice (stored in the settings).
    void setViewChoice(ViewChoice choice);

signals:
    // A card page finished loading in the browser (ok: it loaded).
    void pageLoaded(bool ok);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // QuizView
    void showPage(const QString& pagePath) override;
    void queryChoiceState(std::function<void(ChoiceState)> done) override;
    void setFlagBannerInPage(bool flagged, const QString& bannerHtml) override;
    void controlsChanged() override;
    void runFinished() override;
    void reportFailure(const QString& message) override;
    void editNote(const QString& current) override;
    void editCard(qint64 cardId) override;

    void buildTopBar();
    void buildBottomBar();
    void watchBrowserKeys();
    void showHelp();
    void elideChapter();
    void tabOutOfPage(bool forward);
    void showSummary(bool seenEveryCard);
    PictureButton* pictureButton(const QString& name, const QString& tip, const QString& icon);

    AppContext& context_;
    QuizEngine engine_;

    QWidget* topBar = nullptr;
    QLabel* chapterLabel = nullptr;
    QToolButton* saveSessionButton = nullptr;
    std::array<QToolButton*, 2> fontSizeButtons{};
    QToolButton* questionAnswerButton = nullptr;
    std::array<QToolButton*, 2> calculatorButtons{};
    QToolButton* helpButton = nullptr;
    std::array<QToolButton*, 3> difficultyButtons{}; // 0 Neutral, 1 Easy, 2 Hard
    QToolButton* answerButton = nullptr;
    QToolButton* flagButton = nullptr;
    QToolButton* noteButton = nullptr; // the user's note on the card (T)
    QToolButton* editButton = nullptr; // edit a card of a personal group (Ctrl+E)
    QWebEngineView* cardView = nullptr;
    QuizWebPage* page_ = nullptr;
    QWidget* bottomBar = nullptr;
    QToolButton* makerLogoButton = nullptr;
    QToolButton* productButton = nullptr;
    std::array<QLabel*, 3> timeLabels{};
    QWidget* counterPanel = nullptr;
    QLabel* counterLabel = nullptr;
    std::array<QToolButton*, 4> navigationButtons{};
    QToolButton* viewButton = nullptr;
    QToolButton* endButton = nullptr;
    QPointer<QMessageBox> summaryBox_;
    bool ending_ = false;

    QPointer<QObject> keySource_;
};

} // namespace wn
