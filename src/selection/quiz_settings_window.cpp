/*
 * Runs the screen where the user picks what a quiz asks and how, and then starts the quiz. Load
 * opens the group's database in engine_, fills the hidden test list, restores the stored settings
 * into the controls, shows the window and calls GenChapters. GenChapters builds a SelectionRequest
 * and hands it to scanner_, which runs in the background; its progress and finished signals land
 * in showProgress and showResult, which fill the chapter list or explain why nothing matched. GO,
 * Enter and a resumed session all reach RunQuiz through goAction; RunQuiz prepares the run, hands
 * it to a screen hook, and rescans if marks changed. The flags reactToChanges_, unloaded_,
 * quizRunning_, goAfterScan_ and the quiet-scan pair decide which handlers may act, and Unload
 * stops the scan, saves the settings and closes engine_ before showing the main menu again.
 */
#include "selection/quiz_settings_window.h"
#include "shell/app_style.h"

#include "content/group_codes.h"
#include "content/picture_labels.h"
#include "content/site.h"
#include "selection/card_browser.h"
#include "selection/help_texts.h"
#include "selection/quiz_settings_store.h"
#include "selection/run_builder.h"
#include "selection/selection_resources.h"
#include "shell/error_report.h"
#include "shell/main_menu_window.h"
#include "shell/picture_button.h"
#include "shell/screen_hooks.h"
#include "shell/window_geometry.h"
#include "shell/window_routines.h"
#include "store/app_context.h"
#include "util/text.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>

namespace wn {

namespace {

// The form name in the error report's text, as the first release showed it.
const QString kForm = QStringLiteral("frmQuizSettings");
// The caption of every message box this screen raises.
const QString kTitle = QStringLiteral("Wingnote");
// The word is spliced into captions, and CapitalizeFirstLetter gives the title form, so "card"
// reads "Card" in box titles and stays lower case inside sentences.
const QString kCard = QStringLiteral("card");
const QString kCards = QStringLiteral("cards");
// Shown when none of the first three difficulty boxes is checked; the flagged-only box does not
// count, as anyDifficultyChecked shows.
const QString kNoDifficulty =
    QStringLiteral("Please select (check) at least one level of difficulty (Easy, Neutral, Hard).");

// Pictures come from the ":/selection/pictures/" resource folder. The hover picture is added for
// QIcon::Active and the greyed picture for QIcon::Disabled, each only when its name is not empty,
// so a button without them uses the normal picture for those modes.
QIcon pictureIcon(const QString& normal, const QString& over = QString(), const QString& disabled = QString())
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/selection/pictures/") + normal, QSize(), QIcon::Normal);
    if (!over.isEmpty())
        icon.addFile(QStringLiteral(":/selection/pictures/") + over, QSize(), QIcon::Active);
    if (!disabled.isEmpty())
        icon.addFile(QStringLiteral(":/selection/pictures/") + disabled, QSize(), QIcon::Disabled);
    return icon;
}

// The "panel" property is what the style sheet selector QFrame[panel="true"] matches to give the
// white rounded look; the caller adds the layout inside.
QFrame* box(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("panel", true);
    return frame;
}

// The "boxTitle" property is matched by QLabel[boxTitle="true"] in the style sheets, which sets
// the bold title colour.
QLabel* boxTitle(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("boxTitle", true);
    return label;
}

// The buttons go into one QButtonGroup, so they exclude each other, and each button's id equals
// its index, which is also the value stored in the settings. captions must hold at least N
// entries. Each button is named "<name>_<i>". A null layout leaves placement to the caller, as the
// answers box does to put the seconds combo beside its third button.
template <std::size_t N>
std::array<QRadioButton*, N> optionGroup(QWidget* parent, const QString& name, const QStringList& captions,
                                         QLayout* layout)
{
    std::array<QRadioButton*, N> buttons{};
    auto* group = new QButtonGroup(parent);
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i] = new QRadioButton(captions[int(i)], parent);
        buttons[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        group->addButton(buttons[i], int(i));
        if (layout)
            layout->addWidget(buttons[i]);
    }
    return buttons;
}

// With no button checked the result is 0, so an unset group reads as its first option.
template <std::size_t N>
int selectedIndex(const std::array<QRadioButton*, N>& buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked())
            return int(i);
    }
    return 0;
}

// An index outside 0..N-1 checks the first button: for a group of 3, an index of 5 or -1 both
// check button 0. Because the buttons share a QButtonGroup, checking one clears the others.
template <std::size_t N>
void selectIndex(const std::array<QRadioButton*, N>& buttons, int index)
{
    buttons[std::size_t(index >= 0 && index < int(N) ? index : 0)]->setChecked(true);
}

// The selectors rest on object names and on the dynamic properties that box, boxTitle and the
// header lambda set, so renaming a widget or property drops its look.
const char* const kStyle = R"(
#QuizSettingsWindow { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f8fb, stop:1 #dfe8f0); }
QFrame[panel="true"] { background: #ffffff; border: 1px solid #c3d0dc; border-radius: 6px; }
QFrame[panel="true"] QLabel { border: none; background: transparent; }
QLabel[boxTitle="true"] { color: #1d3557; font-weight: bold; }
QFrame[header="true"] { background: #1d3557; border-radius: 5px; }
QFrame[header="true"] QLabel { color: #ffffff; font-weight: bold; font-size: 13px; background: transparent; }
QFrame[header="true"] QPushButton { background: #457b9d; color: #ffffff; border: 1px solid #a8c5da; border-radius: 4px; padding: 2px 10px; }
QFrame[header="true"] QPushButton:hover { background: #f4a261; color: #1d3557; }
#waitPanel { background: #ffffff; border: 2px solid #457b9d; border-radius: 4px; }
#noQuestionsBox { background: #fff8ec; border: 1px solid #f4a261; border-radius: 6px; }
#waitLabel { color: #1d3557; font-weight: bold; font-size: 14px; }
#percentLabel { color: #1d3557; }
#noQuestionsLabel { color: #3a3a3a; }
#chapterList { background: #ffffff; border: 1px solid #c3d0dc; border-radius: 4px; }
#chapterList::item { padding: 3px; }
#searchEdit { padding: 3px; border: 1px solid #9fb3c8; border-radius: 4px; }
)";

// The same screen on a dark desktop: the panels go dark with the text the palette makes light.
const char* const kDarkStyle = R"(
#QuizSettingsWindow { background: #1c2128; }
QFrame[panel="true"] { background: #22272e; border: 1px solid #444c56; }
QLabel[boxTitle="true"] { color: #9cc3ff; }
#waitPanel { background: #22272e; border: 2px solid #6d9ac4; }
#noQuestionsBox { background: #3a2f1c; border: 1px solid #c98a4b; }
#waitLabel, #percentLabel, #noQuestionsLabel { color: #e6edf3; }
#chapterList { background: #161b22; color: #e6edf3; border: 1px solid #444c56; }
)";

// The search box's look: plain, or marked as the reason nothing was found.
QString searchEditStyle(bool marked)
{
    // Set as the search box's own style sheet; it only changes the background, and the dark
    // colours keep the text readable on a dark desktop.
    const bool dark = CurrentColorScheme() == ColorScheme::Dark;
    const char* background = marked ? (dark ? "#5a4f00" : "#ffff80") : (dark ? "#161b22" : "#ffffff");
    return QStringLiteral("#searchEdit { background: %1; }").arg(QLatin1String(background));
}

} // namespace

// The window has no parent, so it is a top-level window with a title bar and a close button only.
// mainMenu may be null; Load then centres the form, and Unload has no menu to show.
QuizSettingsWindow::QuizSettingsWindow(AppContext& context, QWidget* mainMenu)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      context_(context), mainMenu_(mainMenu)
{
    // The pictures that buildControls loads come from ":/selection/pictures/", so the resources
    // are registered first.
    EnsureSelectionResources();
    setObjectName(QStringLiteral("QuizSettingsWindow"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The dark sheet is appended after the base sheet, so for the same selectors its rules win.
    setStyleSheet(QString::fromLatin1(kStyle) +
                  (CurrentColorScheme() == ColorScheme::Dark ? QString::fromLatin1(kDarkStyle) : QString()));
    // The remembered geometry is applied after buildControls, which sets the default size of 860
    // by 620 at its end.
    buildControls();
    RememberGeometry(this, context_.settings, QStringLiteral("QuizSettings"));
    // The scanner signals are connected once for the window's life; every GenChapters call reuses
    // the same scanner_.
    connect(&scanner_, &SelectionScanner::progress, this, &QuizSettingsWindow::showProgress);
    connect(&scanner_, &SelectionScanner::finished, this, &QuizSettingsWindow::showResult);
}

QuizSettingsWindow::~QuizSettingsWindow()
{
    // stopScan returns at once when no scan runs, so this also holds after Unload has already
    // stopped one.
    stopScan();
}

void QuizSettingsWindow::buildControls()
{
    // Three bands from top to bottom: the header picture, two columns of options, and the row of
    // bottom buttons.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);

    headerImage = new QLabel(this);
    headerImage->setObjectName(QStringLiteral("headerImage"));
    headerImage->setPixmap(QIcon(QStringLiteral(":/selection/pictures/settings_header.svg")).pixmap(420, 60));
    headerImage->setAlignment(Qt::AlignCenter);
    headerImage->setFixedHeight(64);
    root->addWidget(headerImage);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    root->addLayout(columns, 1);

    // Left: the presentation options.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    columns->addLayout(left, 0);
    // Builds one dark section bar (property "header") with a row layout for its title, a stretch
    // and its buttons; the index only names the frame.
    const auto header = [this](int index) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("sectionHeader_%1").arg(index));
        frame->setProperty("header", true);
        frame->setFixedHeight(32);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 2, 6, 2);
        return std::pair<QFrame*, QHBoxLayout*>(frame, row);
    };
    // The title slots do not follow header order: slot 0 is presentation, slot 2 is search (header
    // 1) and slot 1 is subjects (header 2).
    auto [presentation, presentationRow] = header(0);
    sectionTitles[0] = new QLabel(QStringLiteral("Presentation Options"), presentation);
    sectionTitles[0]->setObjectName(QStringLiteral("sectionTitle_0"));
    presentationRow->addWidget(sectionTitles[0]);
    presentationRow->addStretch();
    // Help slots 2 to 5 are filled in this method, and showHelp passes the slot number to
    // QuizSettingsHelpText, so the slot numbers pick the help texts.
    helpButtons[4] =
        (new PictureButton(presentation, QStringLiteral("helpButton_4"),
                           QStringLiteral("Help: presentation options")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                         QSize(22, 22));
    presentationRow->addWidget(helpButtons[4]);
    left->addWidget(presentation);

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    left->addLayout(grid);
    left->addStretch(1);

    auto* questionsBox = box(this, QStringLiteral("questionsBox"));
    auto* questionsLayout = new QVBoxLayout(questionsBox);
    questionsTitle = boxTitle(questionsBox, QStringLiteral("questionsTitle"),
                              QStringLiteral("Which ") + CapitalizeFirstLetter(kCards) + QLatin1Char('?'));
    questionsLayout->addWidget(questionsTitle);
    // Shown Easy, Neutral, Hard as on the study window's toolbar; the boxes keep their
    // indexes (Easy, Hard, Neutral, Flagged only), which the stored settings use.
    for (const int i : {0, 2, 1, 3}) {
        difficultyChecks[std::size_t(i)] = new QCheckBox(DifficultyCaption(i), questionsBox);
        difficultyChecks[std::size_t(i)]->setObjectName(QStringLiteral("difficultyCheck_%1").arg(i));
        questionsLayout->addWidget(difficultyChecks[std::size_t(i)]);
        // Every difficulty box leads to difficultyClicked, which rescans or warns when no
        // difficulty is left.
        connect(difficultyChecks[std::size_t(i)], &QCheckBox::clicked, this, [this] { difficultyClicked(); });
    }
    dueTodayCheck = new QCheckBox(DueFilterCaption(), questionsBox);
    dueTodayCheck->setObjectName(QStringLiteral("dueTodayCheck"));
    dueTodayCheck->setAccessibleName(DueFilterCaption());
    questionsLayout->addWidget(dueTodayCheck);
    // The due filter changes which cards match, so it goes through the same rescan path as the
    // difficulty boxes.
    connect(dueTodayCheck, &QCheckBox::clicked, this, [this] { difficultyClicked(); });
    questionsLayout->addStretch();
    grid->addWidget(questionsBox, 0, 0);

    auto* orderBox = box(this, QStringLiteral("orderBox"));
    auto* orderLayout = new QVBoxLayout(orderBox);
    orderTitle = boxTitle(orderBox, QStringLiteral("orderTitle"),
                          CapitalizeFirstLetter(kCard) + QStringLiteral(" Order"));
    orderLayout->addWidget(orderTitle);
    // OrderMode is the button index: 0 random, 1 by subject, 2 due first.
    orderOptions = optionGroup<3>(orderBox, QStringLiteral("orderOption"),
                                  {QStringLiteral("Random"), QStringLiteral("In order by Subject"),
                                   QStringLiteral("Due for review first")},
                                  orderLayout);
    orderLayout->addStretch();
    grid->addWidget(orderBox, 0, 1);

    auto* askBox = box(this, QStringLiteral("askBox"));
    auto* askLayout = new QVBoxLayout(askBox);
    askTitle =
        boxTitle(askBox, QStringLiteral("askTitle"), QStringLiteral("Show ") + CapitalizeFirstLetter(kCards));
    askLayout->addWidget(askTitle);
    // AskMode is the button index: 0 runs until the user exits, 1 shows each card once.
    askOptions = optionGroup<2>(askBox, QStringLiteral("askOption"),
                                {QStringLiteral("Continuously until I exit"),
                                 QStringLiteral("Until I've seen each ") + kCard + QStringLiteral(" once")},
                                askLayout);
    askLayout->addStretch();
    grid->addWidget(askBox, 1, 0, 1, 2);

    auto* answersBox = box(this, QStringLiteral("answersBox"));
    auto* answersLayout = new QVBoxLayout(answersBox);
    answersTitle = boxTitle(answersBox, QStringLiteral("answersTitle"), QStringLiteral("Show Flip-side"));
    answersLayout->addWidget(answersTitle);
    // No layout is passed, so the third option can share a row with the seconds combo and its
    // label.
    answerOptions = optionGroup<3>(
        answersBox, QStringLiteral("answerOption"),
        {QStringLiteral("After click SpaceBar"), QStringLiteral("Immediately"), QStringLiteral("After")},
        nullptr);
    answersLayout->addWidget(answerOptions[0]);
    answersLayout->addWidget(answerOptions[1]);
    auto* secondsRow = new QHBoxLayout;
    secondsRow->addWidget(answerOptions[2]);
    secondsCombo = new QComboBox(answersBox);
    secondsCombo->setObjectName(QStringLiteral("secondsCombo"));
    secondsCombo->setAccessibleName(QStringLiteral("Seconds before the flip side"));
    secondsCombo->addItems(AnswerSecondsChoices());
    secondsRow->addWidget(secondsCombo);
    secondsLabel = new QLabel(QStringLiteral("seconds"), answersBox);
    secondsLabel->setObjectName(QStringLiteral("secondsLabel"));
    secondsRow->addWidget(secondsLabel);
    secondsRow->addStretch();
    answersLayout->addLayout(secondsRow);
    answersLayout->addStretch();
    grid->addWidget(answersBox, 2, 0, 1, 2);
    // Any answer option click recomputes enabling, so the seconds combo is live only while "After"
    // is checked.
    for (QRadioButton* option : answerOptions)
        connect(option, &QRadioButton::clicked, this, [this] { SetEnabled(); });

    // Right: search, multiple choice, subjects.
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    columns->addLayout(right, 1);

    auto [searchHeader, searchRow] = header(1);
    sectionTitles[2] = new QLabel(CapitalizeFirstLetter(kCard) + QStringLiteral(" Search"), searchHeader);
    sectionTitles[2]->setObjectName(QStringLiteral("sectionTitle_2"));
    searchRow->addWidget(sectionTitles[2]);
    searchRow->addStretch();
    right->addWidget(searchHeader);
    auto* searchLine = new QHBoxLayout;
    searchEdit = new QLineEdit(this);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    // The same limit the settings header publishes, so a stored phrase never exceeds what the box
    // takes.
    searchEdit->setMaxLength(kSearchPhraseMaxLength);
    searchEdit->setPlaceholderText(QStringLiteral("Words to look for, e.g. vne or fl#"));
    searchEdit->setAccessibleName(CapitalizeFirstLetter(kCard) + QStringLiteral(" Search"));
    // eventFilter catches Return and Enter here, so Enter runs searchEntered instead of the line
    // edit's own handling.
    searchEdit->installEventFilter(this);
    searchTimer = new QTimer(this);
    searchTimer->setObjectName(QStringLiteral("searchTimer"));
    // Typing is debounced: each edit restarts the 250 ms single-shot timer. Typing "vne" quickly
    // scans once, 250 ms after the last key.
    searchTimer->setInterval(250);
    searchTimer->setSingleShot(true);
    connect(searchTimer, &QTimer::timeout, this, [this] { searchTyped(); });
    // textEdited fires only for user edits, so Load's setText does not start the timer;
    // reactToChanges_ holds it off during Load, and unloaded_ holds it off after close.
    connect(searchEdit, &QLineEdit::textEdited, this, [this] {
        if (reactToChanges_ && !unloaded_) searchTimer->start();
    });
    searchLine->addWidget(searchEdit, 1);
    searchButton = (new PictureButton(this, QStringLiteral("searchButton"), QStringLiteral("Search")))
                       ->setFlat()
                       ->setPicture(pictureIcon(QStringLiteral("search.svg")), QSize(28, 28));
    connect(searchButton, &QToolButton::clicked, this, [this] { searchClicked(); });
    searchLine->addWidget(searchButton);
    // The cards these settings select, as a list (card_browser.h).
    auto* cardListButton = new QPushButton(QStringLiteral("Cards…"), this);
    cardListButton->setObjectName(QStringLiteral("cardListButton"));
    cardListButton->setToolTip(QStringLiteral("List the cards these settings select"));
    // Ignored while a scan runs, because the browser uses engine_'s lists. Its callback tells
    // engine_ that marks changed and rescans, so the counts follow marks set in the browser.
    connect(cardListButton, &QPushButton::clicked, this, [this] {
        if (isScanning())
            return;
        OpenSelectedCards(context_, this, engine_, searchEdit->text(), [this] {
            engine_.marksChanged();
            GenChapters();
        });
    });
    searchLine->addWidget(cardListButton);
    right->addLayout(searchLine);

    multipleChoiceBox = box(this, QStringLiteral("multipleChoiceBox"));
    auto* mcLayout = new QHBoxLayout(multipleChoiceBox);
    multipleChoiceTitle =
        boxTitle(multipleChoiceBox, QStringLiteral("multipleChoiceTitle"), QStringLiteral("Multiple-Choice"));
    mcLayout->addWidget(multipleChoiceTitle);
    multipleChoiceOptions =
        optionGroup<2>(multipleChoiceBox, QStringLiteral("multipleChoiceOption"),
                       {QStringLiteral("as Questions"), QStringLiteral("as Flashcards")}, mcLayout);
    mcLayout->addStretch();
    helpButtons[5] =
        (new PictureButton(multipleChoiceBox, QStringLiteral("helpButton_5"),
                           QStringLiteral("Help: multiple-choice cards")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                         QSize(22, 22));
    mcLayout->addWidget(helpButtons[5]);
    // These defaults hold until Load; the box stays hidden unless the group has multiple-choice
    // cards.
    multipleChoiceOptions[0]->setChecked(true);
    multipleChoiceBox->hide();
    right->addWidget(multipleChoiceBox);

    // Cards of helicopter groups name directions through tags; the pages word them for the
    // rotor chosen here.
    rotorBox = box(this, QStringLiteral("rotorBox"));
    auto* rotorLayout = new QHBoxLayout(rotorBox);
    rotorLayout->addWidget(boxTitle(rotorBox, QStringLiteral("rotorTitle"), QStringLiteral("Main Rotor")));
    rotorDirectionOptions =
        optionGroup<2>(rotorBox, QStringLiteral("rotorDirectionOption"),
                       {QStringLiteral("Counterclockwise"), QStringLiteral("Clockwise")}, rotorLayout);
    rotorLayout->addStretch();
    helpButtons[3] =
        (new PictureButton(rotorBox, QStringLiteral("helpButton_3"), QStringLiteral("Help: main rotor")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                         QSize(22, 22));
    rotorLayout->addWidget(helpButtons[3]);
    // The default holds until Load restores the stored direction; Load shows the box only for
    // helicopter group codes.
    rotorDirectionOptions[0]->setChecked(true);
    rotorBox->hide();
    right->addWidget(rotorBox);

    auto [subjectsHeader, subjectsRow] = header(2);
    sectionTitles[1] = new QLabel(QStringLiteral("Subjects"), subjectsHeader);
    sectionTitles[1]->setObjectName(QStringLiteral("sectionTitle_1"));
    subjectsRow->addWidget(sectionTitles[1]);
    subjectsRow->addStretch();
    const QString selectCaptions[2] = {QStringLiteral("Select All"), QStringLiteral("Select None")};
    for (int i = 0; i < 2; ++i) {
        selectButtons[std::size_t(i)] = new QPushButton(selectCaptions[i], subjectsHeader);
        selectButtons[std::size_t(i)]->setObjectName(QStringLiteral("selectButton_%1").arg(i));
        selectButtons[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
        subjectsRow->addWidget(selectButtons[std::size_t(i)]);
        // i is captured by value: button 0 checks every chapter, button 1 clears them.
        connect(selectButtons[std::size_t(i)], &QPushButton::clicked, this, [this, i] { selectAll(i == 0); });
    }
    right->addWidget(subjectsHeader);

    // The wait panel lies exactly over the chapter list.
    auto* listArea = new QGridLayout;
    chapterList = new QListWidget(this);
    chapterList->setObjectName(QStringLiteral("chapterList"));
    chapterList->setAccessibleName(QStringLiteral("Subjects"));
    chapterList->setMinimumHeight(200);
    // itemChanged also fires for changes made in code, so fillChapterList and selectAll block
    // signals; only user ticks reach chapterChecked.
    connect(chapterList, &QListWidget::itemChanged, this, &QuizSettingsWindow::chapterChecked);
    listArea->addWidget(chapterList, 0, 0);
    waitPanel = new QFrame(this);
    waitPanel->setObjectName(QStringLiteral("waitPanel"));
    auto* waitLayout = new QVBoxLayout(waitPanel);
    waitLayout->setContentsMargins(20, 12, 20, 12);
    waitLayout->addStretch();
    waitLabel = new QLabel(waitPanel);
    waitLabel->setObjectName(QStringLiteral("waitLabel"));
    waitLayout->addWidget(waitLabel);
    progressBar = new QProgressBar(waitPanel);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    // The range of 0 to 1000 gives steps of a tenth of a percent, and showProgress scales the
    // fraction by 1000 to match.
    progressBar->setRange(0, 1000);
    progressBar->setTextVisible(false);
    progressBar->setAccessibleName(QStringLiteral("Scanning progress"));
    waitLayout->addWidget(progressBar);
    percentLabel = new QLabel(waitPanel);
    percentLabel->setObjectName(QStringLiteral("percentLabel"));
    waitLayout->addWidget(percentLabel);
    noQuestionsBox = new QFrame(waitPanel);
    noQuestionsBox->setObjectName(QStringLiteral("noQuestionsBox"));
    auto* whyLayout = new QHBoxLayout(noQuestionsBox);
    whyLayout->setContentsMargins(10, 10, 10, 10);
    noQuestionsImage = new QLabel(noQuestionsBox);
    noQuestionsImage->setObjectName(QStringLiteral("noQuestionsImage"));
    noQuestionsImage->setPixmap(QIcon(QStringLiteral(":/selection/pictures/why_no.svg")).pixmap(40, 40));
    noQuestionsImage->setAlignment(Qt::AlignTop);
    whyLayout->addWidget(noQuestionsImage);
    noQuestionsLabel = new QLabel(noQuestionsBox);
    noQuestionsLabel->setObjectName(QStringLiteral("noQuestionsLabel"));
    noQuestionsLabel->setWordWrap(true);
    noQuestionsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    whyLayout->addWidget(noQuestionsLabel, 1);
    noQuestionsBox->hide();
    waitLayout->addWidget(noQuestionsBox);
    waitLayout->addStretch();
    listArea->addWidget(waitPanel, 0, 0);
    waitPanel->hide();
    right->addLayout(listArea, 1);

    // Bottom: the maker's site, main menu and GO.
    auto* bottom = new QHBoxLayout;
    siteLinkButton =
        (new PictureButton(this, QStringLiteral("siteLinkButton"), QStringLiteral("Visit our web site")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("maker.svg")), QSize(176, 36));
    connect(siteLinkButton, &QToolButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(MakerSiteUrl())); });
    bottom->addWidget(siteLinkButton);
    bottom->addStretch();
    mainMenuButton =
        (new PictureButton(this, QStringLiteral("mainMenuButton"), QStringLiteral("Main Menu")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("main_menu.svg"), QStringLiteral("main_menu_over.svg")),
                         QSize(150, 40));
    // close() goes through closeEvent, which refuses while a quiz runs and otherwise calls Unload,
    // which shows the main menu.
    connect(mainMenuButton, &QToolButton::clicked, this, [this] { close(); });
    bottom->addWidget(mainMenuButton);
    bottom->addSpacing(12);
    // With three pictures, GO shows greyed while SetEnabled or EnableActions disables it.
    goButton = (new PictureButton(this, QStringLiteral("goButton"), QStringLiteral("GO!")))
                   ->setFlat()
                   ->setPicture(pictureIcon(QStringLiteral("go.svg"), QStringLiteral("go_over.svg"),
                                            QStringLiteral("go_disabled.svg")),
                                QSize(132, 48));
    connect(goButton, &QToolButton::clicked, this, [this] { goAction(); });
    bottom->addWidget(goButton);
    root->addLayout(bottom);

    // The controls that are never shown but hold state.
    auto* hidden = new QWidget(this);
    hidden->setObjectName(QStringLiteral("hiddenBox"));
    hidden->hide();
    auto* hiddenLayout = new QVBoxLayout(hidden);
    hiddenLayout->addWidget(new QLabel(QStringLiteral("Test"), hidden));
    testCombo = new QComboBox(hidden);
    testCombo->setObjectName(QStringLiteral("testCombo"));
    hiddenLayout->addWidget(testCombo);
    // activated fires only on user choice; reactToChanges_ still guards it while Load sets the
    // list.
    connect(testCombo, &QComboBox::activated, this, [this] {
        if (reactToChanges_) GenChapters();
    });
    auto* poolBox = new QWidget(this);
    poolBox->setObjectName(QStringLiteral("poolBox"));
    poolBox->hide();
    auto* poolLayout = new QVBoxLayout(poolBox);
    poolLayout->addWidget(new QLabel(CapitalizeFirstLetter(kCard) + QStringLiteral(" Pool"), poolBox));
    // Load always resets the pool to option 0 instead of restoring it.
    poolOptions =
        optionGroup<2>(poolBox, QStringLiteral("poolOption"), {PoolCaption(0), PoolCaption(1)}, poolLayout);
    helpButtons[2] =
        (new PictureButton(poolBox, QStringLiteral("helpButton_2"), QStringLiteral("Help: question pool")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg")), QSize(22, 22));
    for (QRadioButton* option : poolOptions) {
        connect(option, &QRadioButton::clicked, this, [this] {
            if (reactToChanges_) GenChapters();
        });
    }
    poolOptions[0]->setChecked(true);
    // nextButton's enabled state records whether the settings allow a run. SetEnabled sets it
    // without regard to scanning, and goAction and EnableActions read it.
    nextButton = new QPushButton(QStringLiteral("GO!"), hidden);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->hide();
    connect(nextButton, &QPushButton::clicked, this, [this] { goAction(); });

    // Slots 2 to 5 must be built before this loop; slots 0 and 1 are never filled.
    for (int index = 2; index <= 5; ++index)
        connect(helpButtons[std::size_t(index)], &QToolButton::clicked, this,
                [this, index] { showHelp(index); });

    // Lets a resumed session start its quiz 200 ms after its first scan finishes, through Load's
    // single-shot connection. The timeout goes through goAction, so the usual guards still apply.
    changeTimer = new QTimer(this);
    changeTimer->setObjectName(QStringLiteral("changeTimer"));
    changeTimer->setInterval(200);
    changeTimer->setSingleShot(true);
    connect(changeTimer, &QTimer::timeout, this, [this] {
        changeTimer->stop();
        goAction();
    });

    resize(860, 620);
}

// line is passed to RunGuarded by reference and set before each step, so it tells which step the
// body reached if it throws. The result is RunGuarded's.
bool QuizSettingsWindow::Load()
{
    int line = 10;
    return RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        line = 20;
        const TestGroupEntry& group = context_.groups.current();
        // If the database does not open, Load ends here, before any settings are restored;
        // settingsRestored_ stays false, and Unload will not overwrite the stored choices with
        // defaults.
        if (const Status opened = engine_.open(group.DatabasePath); !opened)
            throw StepError(3, opened.message());
        line = 30;
        multipleChoiceBox->setVisible(context_.groups.hasMultipleChoiceCards());
        rotorBox->setVisible(isHelicopterCode(context_.groups.catalog.CurrentGroupCode));
        line = 50;
        PutImage(context_.groups, QStringLiteral("settingsname"), headerImage, false);
        headerImage->show();
        line = 60;
        // Turned off while the controls are set in code, so their handlers do not start a scan
        // each; it is turned back on after GenChapters at the end.
        reactToChanges_ = false;
        line = 70;
        if (mainMenu_) {
            setWindowIcon(mainMenu_->windowIcon());
            move(mainMenu_->pos());
        } else {
            CenterForm(this);
        }
        setWindowTitle(group.GroupName + QStringLiteral(" - ") + MainMenuWindow::Caption());
        // Both GO controls start disabled; SetEnabled and the finished scan decide later.
        nextButton->setEnabled(false);
        goButton->setEnabled(false);
        line = 80;
        const Result<std::vector<TestEntry>> read = context_.groups.readTests();
        if (!read)
            throw StepError(3, QStringLiteral("The test list could not be read (%1).").arg(read.message()));
        const std::vector<TestEntry>& tests = *read;
        testCombo->clear();
        for (const TestEntry& test : tests)
            testCombo->addItem(test.TestName, test.TestID);
        // An index of -1 leaves the combo empty when the group lists no tests, and GenChapters
        // then throws a StepError.
        testCombo->setCurrentIndex(testCombo->count() > 0 ? 0 : -1);
        line = 90;
        // The defaults are set first, and the stored values below overwrite them.
        secondsCombo->setCurrentIndex(0);
        line = 100;
        orderOptions[0]->setChecked(true);
        answerOptions[0]->setChecked(true);
        askOptions[0]->setChecked(true);
        line = 120;
        const QuizSettings settings = GetUserSettings(context_, tests);
        // A stored test no longer in the list makes findData return -1, so the first test is
        // chosen.
        const int testIndex = testCombo->findData(settings.TestID);
        testCombo->setCurrentIndex(testIndex >= 0 ? testIndex : (testCombo->count() > 0 ? 0 : -1));
        for (std::size_t i = 0; i < 4; ++i)
            difficultyChecks[i]->setChecked(settings.DifficultyChecks[i] == 1);
        selectIndex(askOptions, settings.AskMode);
        selectIndex(orderOptions, settings.OrderMode);
        selectIndex(multipleChoiceOptions, settings.MultipleChoiceMode);
        selectIndex(poolOptions, 0);
        selectIndex(answerOptions, settings.AnswerMode);
        secondsCombo->setCurrentIndex(
            std::max(0, int(AnswerSecondsChoices().indexOf(settings.AnswerSeconds))));
        selectIndex(rotorDirectionOptions, settings.RotorDirection);
        // The phrase is restored only while a session is resumed; otherwise the box starts empty.
        if (context_.run.ResumingSession) searchEdit->setText(settings.strSearch);
        // From here on, Unload writes the settings back.
        settingsRestored_ = true;
        SetEnabled();
        line = 130;
        // The window shows before the scan starts, so its wait panel is visible; the main menu
        // hides only once this window is up.
        show();
        if (mainMenu_ && mainMenu_->isVisible())
            mainMenu_->hide();
        line = 125;
        // A resumed session goes on by itself once its cards are listed.
        if (context_.run.ResumingSession)
            connect(this, &QuizSettingsWindow::scanFinished, changeTimer, qOverload<>(&QTimer::start),
                    Qt::SingleShotConnection);
        // The scan starts while reactToChanges_ is still false; turning it on afterwards lets user
        // edits rescan.
        GenChapters();
        line = 140;
        reactToChanges_ = true;
    });
}

// Builds QuizSettings from the controls. The search phrase comes from engine_.strSearch(), not
// from the search box.
QuizSettings QuizSettingsWindow::currentSettings() const
{
    QuizSettings settings;
    // TestID is 0 when no test is selected.
    settings.TestID = testCombo->currentIndex() >= 0 ? testCombo->currentData().toLongLong() : 0;
    settings.TestName = testCombo->currentText().trimmed();
    for (std::size_t i = 0; i < 4; ++i)
        settings.DifficultyChecks[i] = difficultyChecks[i]->isChecked() ? 1 : 0;
    settings.QuestionPool = selectedIndex(poolOptions);
    settings.OrderMode = selectedIndex(orderOptions);
    settings.AskMode = selectedIndex(askOptions);
    settings.AnswerMode = selectedIndex(answerOptions);
    settings.AnswerSeconds = secondsCombo->currentText();
    settings.MultipleChoiceMode = selectedIndex(multipleChoiceOptions);
    settings.RotorDirection = selectedIndex(rotorDirectionOptions);
    settings.strSearch = engine_.strSearch();
    return settings;
}

// Only indexes 0 to 2 (Easy, Hard, Neutral) count, so the flagged-only box alone never allows a
// selection.
bool QuizSettingsWindow::anyDifficultyChecked() const
{
    return difficultyChecks[0]->isChecked() || difficultyChecks[1]->isChecked() ||
           difficultyChecks[2]->isChecked();
}

// GO needs at least one difficulty and at least one checked chapter. nextButton ignores scanning,
// while goButton also needs no scan running. With Easy checked but every chapter unchecked, both
// are disabled.
void QuizSettingsWindow::SetEnabled()
{
    secondsCombo->setEnabled(answerOptions[2]->isChecked());
    bool anyChapter = false;
    for (const ChapterEntry& chapter : engine_.chapters())
        anyChapter = anyChapter || chapter.Checked;
    const bool go = anyDifficultyChecked() && anyChapter;
    nextButton->setEnabled(go);
    goButton->setEnabled(go && !isScanning());
}

// Locks or unlocks the controls that would start another scan or change the chapter list; the
// option boxes for order, ask and answers stay live.
void QuizSettingsWindow::EnableActions(bool enabled)
{
    for (QCheckBox* check : difficultyChecks)
        check->setEnabled(enabled);
    dueTodayCheck->setEnabled(enabled);
    searchButton->setEnabled(enabled);
    // The search box stays live: typing goes on while the counts are brought up to date, and
    // the focus stays where the user types.
    testCombo->setEnabled(enabled);
    for (QPushButton* select : selectButtons)
        select->setEnabled(enabled);
    // GO is never live while the list it would use is being rebuilt.
    goButton->setEnabled(enabled && nextButton->isEnabled());
}

// Covers the chapter list with the wait panel at 0%, hides any earlier explanation, and locks the
// actions until showResult.
void QuizSettingsWindow::ShowScanning()
{
    waitPanel->show();
    waitPanel->raise();
    noQuestionsBox->hide();
    progressBar->setValue(0);
    progressBar->show();
    waitLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    waitLabel->setText(QStringLiteral("Scanning cards..."));
    percentLabel->setText(QStringLiteral("0%"));
    percentLabel->show();
    EnableActions(false);
}

// Clears the red marks on the difficulty, due and pool controls and the yellow search mark, so the
// next explanation starts from a plain screen.
void QuizSettingsWindow::ResetNoQuestionsMarks()
{
    for (QCheckBox* check : difficultyChecks)
        check->setStyleSheet(QString());
    dueTodayCheck->setStyleSheet(QString());
    for (QRadioButton* option : poolOptions)
        option->setStyleSheet(QString());
    searchEdit->setStyleSheet(searchEditStyle(false));
}

// ExplainNoQuestions decides which controls to blame from their current state. Its text is kept in
// shownExplanation_, which RunQuiz passes on with the run request.
void QuizSettingsWindow::ShowNoQuestions()
{
    waitPanel->show();
    waitPanel->raise();
    progressBar->hide();
    percentLabel->hide();
    waitLabel->setAlignment(Qt::AlignCenter);
    waitLabel->setText(QStringLiteral("Sorry, no cards found."));
    ResetNoQuestionsMarks();
    const NoQuestionsExplanation why =
        ExplainNoQuestions(currentSettings().DifficultyChecks, selectedIndex(poolOptions), searchEdit->text(),
                           dueTodayCheck->isChecked());
    const QString red = QStringLiteral("color: #c00000; font-weight: bold;");
    for (std::size_t i = 0; i < 4; ++i) {
        if (why.redChecks[i]) difficultyChecks[i]->setStyleSheet(red);
    }
    if (why.redDue) dueTodayCheck->setStyleSheet(red);
    if (why.redPool) {
        for (QRadioButton* option : poolOptions)
            option->setStyleSheet(red);
    }
    if (why.yellowSearch) searchEdit->setStyleSheet(searchEditStyle(true));
    shownExplanation_ = why.text;
    noQuestionsLabel->setText(why.text);
    noQuestionsBox->show();
}

void QuizSettingsWindow::hideWaitPanel()
{
    waitPanel->hide();
    noQuestionsBox->hide();
}

// fraction is expected between 0 and 1. For 0.4567 the bar gets 456 and the label reads "46%
// completed".
void QuizSettingsWindow::showProgress(double fraction)
{
    progressBar->setValue(int(fraction * 1000.0));
    percentLabel->setText(QString::number(qRound(fraction * 100.0)) + QStringLiteral("% completed"));
}

// Signals are blocked so rebuilding items does not call chapterChecked and save the marks once per
// item. Rows follow the order of engine_.chapters(), which chapterChecked relies on, and each row
// keeps its ChapterID under Qt::UserRole.
void QuizSettingsWindow::fillChapterList()
{
    const QSignalBlocker quiet(chapterList);
    chapterList->clear();
    for (const ChapterEntry& chapter : engine_.chapters()) {
        auto* item = new QListWidgetItem(chapter.text(), chapterList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(chapter.Checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, chapter.ChapterID);
    }
    if (chapterList->count() > 0) chapterList->setCurrentRow(0);
}

// Starts a background scan and returns before it ends. quietScan_ takes nextScanQuiet_ once and
// resets it, so only the scan started from searchTyped holds back its message boxes.
void QuizSettingsWindow::GenChapters()
{
    int line = 10;
    RunGuarded(this, QStringLiteral("GenChapters"), kForm, line, [&] {
        line = 20;
        quietScan_ = std::exchange(nextScanQuiet_, false);
        // The panel and the lock come first; if the body throws before the scanner starts,
        // isScanning is false and the tail of this method unlocks the screen.
        ShowScanning();
        if (testCombo->count() == 0)
            throw StepError(3, QStringLiteral("The test group lists no tests, so there are no cards to select."));
        SelectionRequest request;
        request.TestID = testCombo->currentData().toLongLong();
        request.QuestionPool = selectedIndex(poolOptions);
        request.DifficultyChecks = currentSettings().DifficultyChecks;
        request.Search = searchEdit->text();
        scannedSearch_ = request.Search;
        request.Resuming = context_.run.ResumingSession;
        // The review location is the user data folder plus the group id, the same pair that
        // RunQuiz hands over.
        request.Review = {context_.folders.userDataPath, qint64(context_.groups.currentGroupId())};
        // Today is a Julian day number for due comparisons.
        request.Today = QDate::currentDate().toJulianDay();
        request.DueOnly = dueTodayCheck->isChecked();
        // A resumed session passes its stored "Chapters" and "QuestionID" parameters with the
        // request.
        if (request.Resuming) {
            request.SessionChapters =
                context_.sessions.GetSessionParam(QStringLiteral("Chapters"), QString());
            request.SessionQuestionId =
                context_.sessions.GetSessionParam(QStringLiteral("QuestionID"), QString());
        }
        line = 30;
        // The busy cursor is pushed only when no scan runs, matching the single restore in
        // showResult or stopScan.
        if (!isScanning())
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        scanner_.start(request);
    });
    // When no scan is running after the body, the screen is unlocked here; otherwise showResult
    // does it.
    if (!isScanning()) {
        EnableActions(true);
        SetEnabled();
    }
}

// The busy cursor is restored first, for every outcome. again defers a rescan until after
// RunGuarded, so GenChapters does not run inside this guard.
void QuizSettingsWindow::showResult(const SelectionResult& result)
{
    QGuiApplication::restoreOverrideCursor();
    bool again = false;
    int line = 40;
    RunGuarded(this, QStringLiteral("GenChapters"), kForm, line, [&] {
        switch (result.status) {
        // Only the explanation is shown; the chapter list is left as it was.
        case SelectionStatus::NoDifficulty:
            ShowNoQuestions();
            return;
        case SelectionStatus::InvalidPattern:
            // No list and no GO until the phrase can be read; the reason stays in view.
            fillChapterList();
            ShowNoQuestions();
            shownExplanation_ = result.message;
            noQuestionsLabel->setText(result.message);
            searchEdit->setStyleSheet(searchEditStyle(true));
            // Half-typed phrases are often unreadable for a moment; only Enter or the search
            // button asks for the box.
            if (!quietScan_)
                QMessageBox::warning(this, kTitle, result.message);
            return;
        // The wait panel hides first so the list is visible, then the throw lets RunGuarded report
        // the scanner's message.
        case SelectionStatus::Failed:
            hideWaitPanel();
            throw StepError(3, result.message);
        // A cancelled scan only uncovers the list.
        case SelectionStatus::Cancelled:
            hideWaitPanel();
            return;
        case SelectionStatus::Done:
            break;
        }
        line = 50;
        // The due count goes in parentheses after the caption: a count of 12 gives "<caption>
        // (12)".
        dueTodayCheck->setText(QStringLiteral("%1 (%2)").arg(DueFilterCaption()).arg(result.dueCount));
        if (!result.historyProblem.isEmpty())
            dueTodayCheck->setToolTip(
                QStringLiteral("Your study history could not be read: %1").arg(result.historyProblem));
        fillChapterList();
        if (result.empty) {
            ShowNoQuestions();
        } else {
            hideWaitPanel();
            ResetNoQuestionsMarks();
        }
        line = 60;
        // The offer to widen the search is made only for non-quiet scans. Yes checks Easy, Neutral
        // and Hard, clears flagged-only and due, and then rescans.
        if (result.offerSearchAll && !quietScan_) {
            const auto answer = QMessageBox::question(
                this, kTitle,
                QStringLiteral("No questions match the current selected criteria.\r\nDo you want to search on all "
                               "questions?"),
                QMessageBox::Yes | QMessageBox::No);
            // unloaded_ is checked because the window may have closed while the question box was
            // open.
            if (answer == QMessageBox::Yes && !unloaded_) {
                reactToChanges_ = false;
                difficultyChecks[0]->setChecked(true);
                difficultyChecks[1]->setChecked(true);
                difficultyChecks[2]->setChecked(true);
                difficultyChecks[3]->setChecked(false);
                dueTodayCheck->setChecked(false);
                reactToChanges_ = true;
                again = true;
            }
        }
    });
    // The rescan returns early, so unlocking, scanFinished and a pending GO wait for that scan's
    // result.
    if (again) {
        GenChapters();
        return;
    }
    // Whatever ended the run, the screen is usable again.
    EnableActions(true);
    SetEnabled();
    // scanFinished is what starts a resumed session through Load's single-shot connection.
    emit scanFinished();
    // goAfterScan_ is used up on every result. A GO asked for by Enter runs only if no typing is
    // pending and GO is enabled, and singleShot(0) runs it after this slot returns.
    if (std::exchange(goAfterScan_, false) && !searchTimer->isActive() && goButton->isEnabled())
        QTimer::singleShot(0, this, [this] { goAction(); });
}

// Cancelling also drops a GO that Enter asked for and pops the busy cursor that GenChapters
// pushed.
void QuizSettingsWindow::stopScan()
{
    if (!isScanning())
        return;
    scanner_.cancel();
    goAfterScan_ = false;
    QGuiApplication::restoreOverrideCursor();
}

// Rescans only while one of the first three difficulties is checked. Otherwise it updates enabling
// and warns, and the chapter list from the last scan stays.
void QuizSettingsWindow::difficultyClicked()
{
    if (!reactToChanges_) return;
    if (anyDifficultyChecked()) {
        GenChapters();
    } else {
        SetEnabled();
        QMessageBox::warning(this, kTitle, kNoDifficulty);
    }
}

// The debounce timer stops so a typed scan does not follow this one; unlike the box handlers, this
// path ignores reactToChanges_.
void QuizSettingsWindow::searchClicked()
{
    searchTimer->stop();
    noQuestionsBox->hide();
    if (anyDifficultyChecked()) {
        GenChapters();
    } else {
        QMessageBox::warning(this, kTitle, kNoDifficulty);
    }
}

void QuizSettingsWindow::searchTyped()
{
    // Without a difficulty there is nothing to count; the warning waits for Enter or GO.
    if (unloaded_ || quizRunning_ || !anyDifficultyChecked())
        return;
    noQuestionsBox->hide();
    // Marks the coming scan as quiet, so a half-typed phrase raises no message box.
    nextScanQuiet_ = true;
    GenChapters();
}

// If the phrase changed since the last scan (timer pending or text unlike scannedSearch_), it
// scans now and sets a GO for when that scan ends. Typing "vne" and pressing Enter within 250 ms
// takes this path. With the same text and a scan running, GO waits for the result; otherwise GO
// runs at once.
void QuizSettingsWindow::searchEntered()
{
    const bool pending = searchTimer->isActive() || searchEdit->text() != scannedSearch_;
    if (pending || !anyDifficultyChecked()) {
        searchClicked();
        goAfterScan_ = isScanning();
    } else if (isScanning()) {
        goAfterScan_ = true;
    } else {
        goAction();
    }
}

// The row index maps into engine_.chapters() because fillChapterList built the rows in that order;
// rows outside it are ignored. Every tick saves all chapter marks.
void QuizSettingsWindow::chapterChecked(QListWidgetItem* item)
{
    const int row = chapterList->row(item);
    std::vector<ChapterEntry>& chapters = engine_.chapters();
    if (row < 0 || row >= int(chapters.size()))
        return;
    chapters[std::size_t(row)].Checked = item->checkState() == Qt::Checked;
    SaveCheckBoxSettings(context_, chapters);
    if (!isScanning())
        SetEnabled();
}

// Signals are blocked during the loop so chapterChecked does not save once per row; the marks are
// saved once afterwards.
void QuizSettingsWindow::selectAll(bool checked)
{
    chapterList->hide();
    {
        const QSignalBlocker quiet(chapterList);
        for (int row = 0; row < chapterList->count(); ++row)
            chapterList->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    for (ChapterEntry& chapter : engine_.chapters())
        chapter.Checked = checked;
    chapterList->show();
    SaveCheckBoxSettings(context_, engine_.chapters());
    if (!isScanning())
        SetEnabled();
}

void QuizSettingsWindow::showHelp(int index)
{
    QMessageBox::information(this, kTitle, QuizSettingsHelpText(index));
}

// The single gate for GO, Enter and the resumed-session timer: nothing runs during a scan, a
// running quiz or after unload, or while the settings do not allow a run.
void QuizSettingsWindow::goAction()
{
    if (isScanning() || quizRunning_ || unloaded_ || !nextButton->isEnabled()) return;
    RunQuiz();
}

void QuizSettingsWindow::RunQuiz()
{
    // The quiz would use the connection the scan is reading with, on lists about to change.
    if (isScanning())
        return;
    int line = 10;
    RunGuarded(this, QStringLiteral("RunQuiz"), kForm, line, [&] {
        const QuizSettings settings = currentSettings();
        RunRequest request;
        request.Settings = settings;
        request.Resuming = context_.run.ResumingSession;
        if (request.Resuming)
            request.SessionRandomNumbers =
                context_.sessions.GetSessionParam(QStringLiteral("RandomNumber"), QString());
        request.ShownExplanation = shownExplanation_;
        line = 20;
        // PrepareRun builds the hand-over from the chapters, the match list and the resume index;
        // on refusal its text is shown and nothing is saved.
        RunPreparation run = PrepareRun(engine_.chapters(), engine_.matchList(), engine_.resumeMatchIndex(), request);
        if (!run.Ready) {
            QMessageBox::warning(this, kTitle, run.Refusal);
            return;
        }
        line = 30;
        // Settings are saved only for a fresh run, so a resumed session's restored settings are
        // not written back here.
        if (!request.Resuming)
            SaveUserSettings(context_, settings);
        // The hand-over points at engine_'s rows, which stay open because this window lives on
        // while the quiz runs.
        run.HandOver.Rows = &engine_.rows();
        run.HandOver.Review = {context_.folders.userDataPath, qint64(context_.groups.currentGroupId())};
        run.HandOver.GroupId = qint64(context_.groups.currentGroupId());
        run.HandOver.NotesPath = context_.folders.userDataPath;
        line = 40;
        // Without an installed hook, no quiz starts.
        const auto& runQuiz = screenHooks().runQuiz;
        if (!runQuiz)
            return;
        // runQuiz returns its outcome when the quiz ends, so the window hides for that time.
        // quizRunning_ makes closeEvent refuse and goAction and searchTyped ignore input
        // meanwhile.
        quizRunning_ = true;
        hide();
        const QuizOutcome outcome = runQuiz(this, run.HandOver);
        show();
        quizRunning_ = false;
        line = 50;
        // Marks changed in the quiz, so engine_ is told and the chapter counts are rescanned.
        if (outcome.MarksChanged) {
            engine_.marksChanged();
            GenChapters();
        }
    });
    // Reset again here because the body may throw or return early between setting and clearing it.
    quizRunning_ = false;
}

// Any key in the search box clears its yellow mark. Return and Enter, from either keyboard, are
// consumed so the line edit does not also handle them.
bool QuizSettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == searchEdit && event->type() == QEvent::KeyPress) {
        searchEdit->setStyleSheet(searchEditStyle(false));
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchEntered();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The window cannot close while a quiz runs from it.
void QuizSettingsWindow::closeEvent(QCloseEvent* event)
{
    if (quizRunning_) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

// unloaded_ makes this run once. Both timers stop so no deferred scan or GO fires, and the scan
// stops before engine_.close().
void QuizSettingsWindow::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    changeTimer->stop();
    searchTimer->stop();
    // A scan still running would read the file that is about to close; its lists are not
    // wanted any more.
    stopScan();
    int line = 10;
    RunGuarded(this, QStringLiteral("Form_Unload"), kForm, line, [&] {
        // Settings that were never restored are not written back: a screen whose group file
        // did not open would otherwise replace the user's choices with the defaults.
        if (settingsRestored_)
            SaveUserSettings(context_, currentSettings());
        line = 20;
        engine_.close();
        line = 30;
        // The main menu comes back, and its refresh hook runs when one is installed.
        if (mainMenu_)
            mainMenu_->show();
        if (screenHooks().refreshMainMenu)
            screenHooks().refreshMainMenu();
    });
    // Emitted even when the guarded body failed, so listeners always learn the screen is gone.
    emit unloaded();
}

} // namespace wn
