#pragma once
#include "selection/no_questions.h"
#include "selection/selection_engine.h"
#include "selection/selection_scanner.h"
#include "selection/selection_types.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace wn {

struct AppContext;

// The quiz settings screen: what to study and how, with the chapter list kept up to date
// while the filters change. The selection itself is SelectionEngine; this is its view.
class QuizSettingsWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit QuizSettingsWindow(AppContext& context, QWidget* mainMenu = nullptr);
    ~QuizSettingsWindow() override;

    // The load sequence: opens the group file, restores the settings, shows the screen and
    // runs the first selection. False when a step failed (reported; the screen stays).
    bool Load();

    // Starts the selection run with its progress display; a run still going is superseded.
    // The lists follow when the run has finished (scanFinished), and the screen is usable
    // again whatever happened.
    void GenChapters();
    // GO: hands the checked chapters' cards to the quiz screen.
    void RunQuiz();
    // The user's current choices as the controls hold them.
    QuizSettings currentSettings() const;

    SelectionEngine& engine() { return engine_; }
    bool isScanning() const { return scanner_.isRunning(); }
    bool isUnloaded() const { return unloaded_; }

    // Controls, named as everywhere else in the program.
    QLabel* headerImage = nullptr;
    QLabel* questionsTitle = nullptr;
    std::array<QCheckBox*, 4> difficultyChecks{};
    QLabel* orderTitle = nullptr;
    std::array<QRadioButton*, 3> orderOptions{}; // Random, In order by Subject, Due for review first
    QCheckBox* dueTodayCheck = nullptr;          // "Due today (N)": only cards the schedule has due
    QLabel* askTitle = nullptr;
    std::array<QRadioButton*, 2> askOptions{};
    QLabel* answersTitle = nullptr;
    std::array<QRadioButton*, 3> answerOptions{};
    QComboBox* secondsCombo = nullptr;
    QLabel* secondsLabel = nullptr;
    std::array<QLabel*, 3> sectionTitles{};
    std::array<QToolButton*, 6> helpButtons{}; // 2..5 used
    QLineEdit* searchEdit = nullptr;
    QToolButton* searchButton = nullptr;
    std::array<QPushButton*, 2> selectButtons{};
    QListWidget* chapterList = nullptr;
    QFrame* multipleChoiceBox = nullptr;
    QFrame* rotorBox = nullptr; // helicopter groups only
    QLabel* multipleChoiceTitle = nullptr;
    std::array<QRadioButton*, 2> multipleChoiceOptions{};
    QFrame* waitPanel = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* waitLabel = nullptr;
    QLabel* percentLabel = nullptr;
    QFrame* noQuestionsBox = nullptr;
    QLabel* noQuestionsImage = nullptr;
    QLabel* noQuestionsLabel = nullptr;
    QToolButton* goButton = nullptr;
    QToolButton* mainMenuButton = nullptr;
    QToolButton* siteLinkButton = nullptr;
    // Never shown; they carry state other code reads.
    QComboBox* testCombo = nullptr;
    std::array<QRadioButton*, 2> poolOptions{};
    std::array<QRadioButton*, 2> rotorDirectionOptions{};
    QPushButton* nextButton = nullptr;
    QTimer* changeTimer = nullptr;
    // Restarted by each edit of the search phrase; the counts follow when typing pauses.
    QTimer* searchTimer = nullptr;

signals:
    // The screen was unloaded (settings saved, file closed).
    void unloaded();
    // A selection run ended and its outcome is on the screen.
    void scanFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void SetEnabled();
    void EnableActions(bool enabled);
    void ShowScanning();
    void ShowNoQuestions();
    void ResetNoQuestionsMarks();
    void hideWaitPanel();
    void fillChapterList();
    void difficultyClicked();
    void searchClicked();
    void searchTyped();
    void searchEntered();
    void chapterChecked(QListWidgetItem* item);
    void selectAll(bool checked);
    void showHelp(int index);
    void goAction();
    bool anyDifficultyChecked() const;
    void showProgress(double fraction);
    void showResult(const SelectionResult& result);
    void stopScan();
    void Unload();

    AppContext& context_;
    QWidget* mainMenu_ = nullptr;
    SelectionEngine engine_{context_};
    SelectionScanner scanner_{engine_}; // after engine_: stops its worker before the engine goes
    bool reactToChanges_ = false;
    bool unloaded_ = false;
    bool settingsRestored_ = false;
    bool quizRunning_ = false;
    // The latest scan was started by typing: its outcome is shown without message boxes.
    bool quietScan_ = false;
    bool nextScanQuiet_ = false;
    // Enter came while the counts were being brought up to date: GO follows when they are.
    bool goAfterScan_ = false;
    QString scannedSearch_; // the phrase of the latest scan started
    QString shownExplanation_;
};

} // namespace wn
