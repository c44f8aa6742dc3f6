#include "selection/quiz_settings_window.h"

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

namespace wn {

namespace {

const QString kForm = QStringLiteral("frmQuizSettings");
const QString kTitle = QStringLiteral("Wingnote");
const QString kCard = QStringLiteral("card");
const QString kCards = QStringLiteral("cards");
const QString kNoDifficulty =
    QStringLiteral("Please select (check) at least one level of difficulty (Easy, Neutral, Hard).");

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

QFrame* box(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("panel", true);
    return frame;
}

QLabel* boxTitle(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("boxTitle", true);
    return label;
}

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

template <std::size_t N>
int selectedIndex(const std::array<QRadioButton*, N>& buttons)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked())
            return int(i);
    }
    return 0;
}

template <std::size_t N>
void selectIndex(const std::array<QRadioButton*, N>& buttons, int index)
{
    buttons[std::size_t(index >= 0 && index < int(N) ? index : 0)]->setChecked(true);
}

const char* const kStyle = R"(
#frmQuizSettings { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f5f8fb, stop:1 #dfe8f0); }
QFrame[panel="true"] { background: #ffffff; border: 1px solid #c3d0dc; border-radius: 6px; }
QFrame[panel="true"] QLabel { border: none; background: transparent; }
QLabel[boxTitle="true"] { color: #1d3557; font-weight: bold; }
QFrame[header="true"] { background: #1d3557; border-radius: 5px; }
QFrame[header="true"] QLabel { color: #ffffff; font-weight: bold; font-size: 13px; background: transparent; }
QFrame[header="true"] QPushButton { background: #457b9d; color: #ffffff; border: 1px solid #a8c5da; border-radius: 4px; padding: 2px 10px; }
QFrame[header="true"] QPushButton:hover { background: #f4a261; color: #1d3557; }
#pcbWait { background: #ffffff; border: 2px solid #457b9d; border-radius: 4px; }
#picWhyNoQuestions { background: #fff8ec; border: 1px solid #f4a261; border-radius: 6px; }
#lblWait { color: #1d3557; font-weight: bold; font-size: 14px; }
#lblPercent { color: #1d3557; }
#lblWhyNoQuestions { color: #3a3a3a; }
#lstChapters { background: #ffffff; border: 1px solid #c3d0dc; border-radius: 4px; }
#lstChapters::item { padding: 3px; }
#txtSearch { padding: 3px; border: 1px solid #9fb3c8; border-radius: 4px; }
)";

} // namespace

frmQuizSettings::frmQuizSettings(AppContext& context, QWidget* mainMenu)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      context_(context), mainMenu_(mainMenu)
{
    EnsureSelectionResources();
    setObjectName(kForm);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QString::fromLatin1(kStyle));
    buildControls();
    connect(&scanner_, &SelectionScanner::progress, this, &frmQuizSettings::showProgress);
    connect(&scanner_, &SelectionScanner::finished, this, &frmQuizSettings::showResult);
}

frmQuizSettings::~frmQuizSettings()
{
    stopScan();
}

void frmQuizSettings::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(10);

    imgGroupSpecific = new QLabel(this);
    imgGroupSpecific->setObjectName(QStringLiteral("imgGroupSpecific"));
    imgGroupSpecific->setPixmap(QIcon(QStringLiteral(":/selection/pictures/settings_header.svg")).pixmap(420, 60));
    imgGroupSpecific->setAlignment(Qt::AlignCenter);
    imgGroupSpecific->setFixedHeight(64);
    root->addWidget(imgGroupSpecific);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    root->addLayout(columns, 1);

    // Left: the presentation options.
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    columns->addLayout(left, 0);
    const auto header = [this](int index) {
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("picHeaderBG_%1").arg(index));
        frame->setProperty("header", true);
        frame->setFixedHeight(32);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 2, 6, 2);
        return std::pair<QFrame*, QHBoxLayout*>(frame, row);
    };
    auto [presentation, presentationRow] = header(0);
    Label2[0] = new QLabel(QStringLiteral("Presentation Options"), presentation);
    Label2[0]->setObjectName(QStringLiteral("Label2_0"));
    presentationRow->addWidget(Label2[0]);
    presentationRow->addStretch();
    imgHelp[4] = (new PictureButton(presentation, QStringLiteral("imgHelp_4"),
                                    QStringLiteral("Help: presentation options")))
                     ->setFlat()
                     ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                                  QSize(22, 22));
    presentationRow->addWidget(imgHelp[4]);
    left->addWidget(presentation);

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    left->addLayout(grid);
    left->addStretch(1);

    auto* pcbQuestions = box(this, QStringLiteral("pcbQuestions"));
    auto* questionsLayout = new QVBoxLayout(pcbQuestions);
    lblQ = boxTitle(pcbQuestions, QStringLiteral("lblQ"), QStringLiteral("Which ") + CapitalizeFirstLetter(kCards) + QLatin1Char('?'));
    questionsLayout->addWidget(lblQ);
    // Shown Easy, Neutral, Hard as on the study window's toolbar; the boxes keep their
    // indexes (Easy, Hard, Neutral, Flagged only), which the stored settings use.
    for (const int i : {0, 2, 1, 3}) {
        chkWhich[std::size_t(i)] = new QCheckBox(DifficultyCaption(i), pcbQuestions);
        chkWhich[std::size_t(i)]->setObjectName(QStringLiteral("chkWhich_%1").arg(i));
        questionsLayout->addWidget(chkWhich[std::size_t(i)]);
        connect(chkWhich[std::size_t(i)], &QCheckBox::clicked, this, [this] { difficultyClicked(); });
    }
    chkDueToday = new QCheckBox(DueFilterCaption(), pcbQuestions);
    chkDueToday->setObjectName(QStringLiteral("chkDueToday"));
    chkDueToday->setAccessibleName(DueFilterCaption());
    questionsLayout->addWidget(chkDueToday);
    connect(chkDueToday, &QCheckBox::clicked, this, [this] { difficultyClicked(); });
    questionsLayout->addStretch();
    grid->addWidget(pcbQuestions, 0, 0);

    auto* Picture1 = box(this, QStringLiteral("Picture1"));
    auto* orderLayout = new QVBoxLayout(Picture1);
    Label1 = boxTitle(Picture1, QStringLiteral("Label1"), CapitalizeFirstLetter(kCard) + QStringLiteral(" Order"));
    orderLayout->addWidget(Label1);
    optOrder = optionGroup<3>(Picture1, QStringLiteral("optOrder"),
                              {QStringLiteral("Random"), QStringLiteral("In order by Subject"),
                               QStringLiteral("Due for review first")},
                              orderLayout);
    orderLayout->addStretch();
    grid->addWidget(Picture1, 0, 1);

    auto* pcbAsk = box(this, QStringLiteral("pcbAsk"));
    auto* askLayout = new QVBoxLayout(pcbAsk);
    lblAsk = boxTitle(pcbAsk, QStringLiteral("lblAsk"), QStringLiteral("Show ") + CapitalizeFirstLetter(kCards));
    askLayout->addWidget(lblAsk);
    optAsk = optionGroup<2>(pcbAsk, QStringLiteral("optAsk"),
                            {QStringLiteral("Continuously until I exit"),
                             QStringLiteral("Until I've seen each ") + kCard + QStringLiteral(" once")},
                            askLayout);
    askLayout->addStretch();
    grid->addWidget(pcbAsk, 1, 0, 1, 2);

    auto* pcbAnswers = box(this, QStringLiteral("pcbAnswers"));
    auto* answersLayout = new QVBoxLayout(pcbAnswers);
    lblA = boxTitle(pcbAnswers, QStringLiteral("lblA"), QStringLiteral("Show Flip-side"));
    answersLayout->addWidget(lblA);
    optA = optionGroup<3>(pcbAnswers, QStringLiteral("optA"),
                          {QStringLiteral("After click SpaceBar"), QStringLiteral("Immediately"), QStringLiteral("After")},
                          nullptr);
    answersLayout->addWidget(optA[0]);
    answersLayout->addWidget(optA[1]);
    auto* secondsRow = new QHBoxLayout;
    secondsRow->addWidget(optA[2]);
    cboSeconds = new QComboBox(pcbAnswers);
    cboSeconds->setObjectName(QStringLiteral("cboSeconds"));
    cboSeconds->setAccessibleName(QStringLiteral("Seconds before the flip side"));
    cboSeconds->addItems(AnswerSecondsChoices());
    secondsRow->addWidget(cboSeconds);
    lblSeconds = new QLabel(QStringLiteral("seconds"), pcbAnswers);
    lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
    secondsRow->addWidget(lblSeconds);
    secondsRow->addStretch();
    answersLayout->addLayout(secondsRow);
    answersLayout->addStretch();
    grid->addWidget(pcbAnswers, 2, 0, 1, 2);
    for (QRadioButton* option : optA)
        connect(option, &QRadioButton::clicked, this, [this] { SetEnabled(); });

    // Right: search, multiple choice, subjects.
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    columns->addLayout(right, 1);

    auto [searchHeader, searchRow] = header(1);
    Label2[2] = new QLabel(CapitalizeFirstLetter(kCard) + QStringLiteral(" Search"), searchHeader);
    Label2[2]->setObjectName(QStringLiteral("Label2_2"));
    searchRow->addWidget(Label2[2]);
    searchRow->addStretch();
    right->addWidget(searchHeader);
    auto* searchLine = new QHBoxLayout;
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setMaxLength(kSearchPhraseMaxLength);
    txtSearch->setPlaceholderText(QStringLiteral("Words to look for, e.g. vne or fl#"));
    txtSearch->setAccessibleName(CapitalizeFirstLetter(kCard) + QStringLiteral(" Search"));
    txtSearch->installEventFilter(this);
    searchLine->addWidget(txtSearch, 1);
    cmdSearch = (new PictureButton(this, QStringLiteral("cmdSearch"), QStringLiteral("Search")))
                    ->setFlat()
                    ->setPicture(pictureIcon(QStringLiteral("search.svg")), QSize(28, 28));
    connect(cmdSearch, &QToolButton::clicked, this, [this] { searchClicked(); });
    searchLine->addWidget(cmdSearch);
    // The cards these settings select, as a list (card_browser.h).
    auto* cmdCardList = new QPushButton(QStringLiteral("Cards…"), this);
    cmdCardList->setObjectName(QStringLiteral("cmdCardList"));
    cmdCardList->setToolTip(QStringLiteral("List the cards these settings select"));
    connect(cmdCardList, &QPushButton::clicked, this, [this] {
        if (isScanning())
            return;
        OpenSelectedCards(context_, this, engine_, txtSearch->text(), [this] {
            engine_.marksChanged();
            GenChapters();
        });
    });
    searchLine->addWidget(cmdCardList);
    right->addLayout(searchLine);

    picMultipleChoiceSettings = box(this, QStringLiteral("picMultipleChoiceSettings"));
    auto* mcLayout = new QHBoxLayout(picMultipleChoiceSettings);
    Label6 = boxTitle(picMultipleChoiceSettings, QStringLiteral("Label6"), QStringLiteral("Multiple-Choice"));
    mcLayout->addWidget(Label6);
    optMultipleChoice = optionGroup<2>(picMultipleChoiceSettings, QStringLiteral("optMultipleChoice"),
                                       {QStringLiteral("as Questions"), QStringLiteral("as Flashcards")}, mcLayout);
    mcLayout->addStretch();
    imgHelp[5] = (new PictureButton(picMultipleChoiceSettings, QStringLiteral("imgHelp_5"),
                                    QStringLiteral("Help: multiple-choice cards")))
                     ->setFlat()
                     ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                                  QSize(22, 22));
    mcLayout->addWidget(imgHelp[5]);
    optMultipleChoice[0]->setChecked(true);
    picMultipleChoiceSettings->hide();
    right->addWidget(picMultipleChoiceSettings);

    // Cards of helicopter groups name directions through tags; the pages word them for the
    // rotor chosen here.
    picRotorSettings = box(this, QStringLiteral("Picture3_2"));
    auto* rotorLayout = new QHBoxLayout(picRotorSettings);
    rotorLayout->addWidget(boxTitle(picRotorSettings, QStringLiteral("Label3_2"), QStringLiteral("Main Rotor")));
    optRotorDirection = optionGroup<2>(picRotorSettings, QStringLiteral("optRotorDirection"),
                                       {QStringLiteral("Counterclockwise"), QStringLiteral("Clockwise")}, rotorLayout);
    rotorLayout->addStretch();
    imgHelp[3] =
        (new PictureButton(picRotorSettings, QStringLiteral("imgHelp_3"), QStringLiteral("Help: main rotor")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg"), QStringLiteral("help_over.svg")),
                         QSize(22, 22));
    rotorLayout->addWidget(imgHelp[3]);
    optRotorDirection[0]->setChecked(true);
    picRotorSettings->hide();
    right->addWidget(picRotorSettings);

    auto [subjectsHeader, subjectsRow] = header(2);
    Label2[1] = new QLabel(QStringLiteral("Subjects"), subjectsHeader);
    Label2[1]->setObjectName(QStringLiteral("Label2_1"));
    subjectsRow->addWidget(Label2[1]);
    subjectsRow->addStretch();
    const QString selectCaptions[2] = {QStringLiteral("Select All"), QStringLiteral("Select None")};
    for (int i = 0; i < 2; ++i) {
        cmdSelect[std::size_t(i)] = new QPushButton(selectCaptions[i], subjectsHeader);
        cmdSelect[std::size_t(i)]->setObjectName(QStringLiteral("cmdSelect_%1").arg(i));
        cmdSelect[std::size_t(i)]->setCursor(Qt::PointingHandCursor);
        subjectsRow->addWidget(cmdSelect[std::size_t(i)]);
        connect(cmdSelect[std::size_t(i)], &QPushButton::clicked, this, [this, i] { selectAll(i == 0); });
    }
    right->addWidget(subjectsHeader);

    // The wait panel lies exactly over the chapter list.
    auto* listArea = new QGridLayout;
    lstChapters = new QListWidget(this);
    lstChapters->setObjectName(QStringLiteral("lstChapters"));
    lstChapters->setAccessibleName(QStringLiteral("Subjects"));
    lstChapters->setMinimumHeight(200);
    connect(lstChapters, &QListWidget::itemChanged, this, &frmQuizSettings::chapterChecked);
    listArea->addWidget(lstChapters, 0, 0);
    pcbWait = new QFrame(this);
    pcbWait->setObjectName(QStringLiteral("pcbWait"));
    auto* waitLayout = new QVBoxLayout(pcbWait);
    waitLayout->setContentsMargins(20, 12, 20, 12);
    waitLayout->addStretch();
    lblWait = new QLabel(pcbWait);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    waitLayout->addWidget(lblWait);
    pbProgress = new QProgressBar(pcbWait);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 1000);
    pbProgress->setTextVisible(false);
    pbProgress->setAccessibleName(QStringLiteral("Scanning progress"));
    waitLayout->addWidget(pbProgress);
    lblPercent = new QLabel(pcbWait);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    waitLayout->addWidget(lblPercent);
    picWhyNoQuestions = new QFrame(pcbWait);
    picWhyNoQuestions->setObjectName(QStringLiteral("picWhyNoQuestions"));
    auto* whyLayout = new QHBoxLayout(picWhyNoQuestions);
    whyLayout->setContentsMargins(10, 10, 10, 10);
    imgWhyNoQuestions = new QLabel(picWhyNoQuestions);
    imgWhyNoQuestions->setObjectName(QStringLiteral("imgWhyNoQuestions"));
    imgWhyNoQuestions->setPixmap(QIcon(QStringLiteral(":/selection/pictures/why_no.svg")).pixmap(40, 40));
    imgWhyNoQuestions->setAlignment(Qt::AlignTop);
    whyLayout->addWidget(imgWhyNoQuestions);
    lblWhyNoQuestions = new QLabel(picWhyNoQuestions);
    lblWhyNoQuestions->setObjectName(QStringLiteral("lblWhyNoQuestions"));
    lblWhyNoQuestions->setWordWrap(true);
    lblWhyNoQuestions->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    whyLayout->addWidget(lblWhyNoQuestions, 1);
    picWhyNoQuestions->hide();
    waitLayout->addWidget(picWhyNoQuestions);
    waitLayout->addStretch();
    listArea->addWidget(pcbWait, 0, 0);
    pcbWait->hide();
    right->addLayout(listArea, 1);

    // Bottom: the maker's site, main menu and GO.
    auto* bottom = new QHBoxLayout;
    imgSiteLink =
        (new PictureButton(this, QStringLiteral("imgSiteLink"), QStringLiteral("Visit our web site")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("maker.svg")), QSize(176, 36));
    connect(imgSiteLink, &QToolButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(MakerSiteUrl())); });
    bottom->addWidget(imgSiteLink);
    bottom->addStretch();
    imgToMainMenu =
        (new PictureButton(this, QStringLiteral("imgToMainMenu_0"), QStringLiteral("Main Menu")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("main_menu.svg"), QStringLiteral("main_menu_over.svg")),
                         QSize(150, 40));
    connect(imgToMainMenu, &QToolButton::clicked, this, [this] { close(); });
    bottom->addWidget(imgToMainMenu);
    bottom->addSpacing(12);
    imgToGo = (new PictureButton(this, QStringLiteral("imgToGo_0"), QStringLiteral("GO!")))
                  ->setFlat()
                  ->setPicture(pictureIcon(QStringLiteral("go.svg"), QStringLiteral("go_over.svg"),
                                           QStringLiteral("go_disabled.svg")),
                               QSize(132, 48));
    connect(imgToGo, &QToolButton::clicked, this, [this] { goAction(); });
    bottom->addWidget(imgToGo);
    root->addLayout(bottom);

    // The controls that are never shown but hold state.
    auto* hidden = new QWidget(this);
    hidden->setObjectName(QStringLiteral("Picture4_1"));
    hidden->hide();
    auto* hiddenLayout = new QVBoxLayout(hidden);
    hiddenLayout->addWidget(new QLabel(QStringLiteral("Test"), hidden));
    cboTest = new QComboBox(hidden);
    cboTest->setObjectName(QStringLiteral("cboTest"));
    hiddenLayout->addWidget(cboTest);
    connect(cboTest, &QComboBox::activated, this, [this] {
        if (ReactToChanges)
            GenChapters();
    });
    auto* poolBox = new QWidget(this);
    poolBox->setObjectName(QStringLiteral("Picture3_1"));
    poolBox->hide();
    auto* poolLayout = new QVBoxLayout(poolBox);
    poolLayout->addWidget(new QLabel(CapitalizeFirstLetter(kCard) + QStringLiteral(" Pool"), poolBox));
    optImportant = optionGroup<2>(poolBox, QStringLiteral("optImportant"), {PoolCaption(0), PoolCaption(1)}, poolLayout);
    imgHelp[2] =
        (new PictureButton(poolBox, QStringLiteral("imgHelp_2"), QStringLiteral("Help: question pool")))
            ->setFlat()
            ->setPicture(pictureIcon(QStringLiteral("help.svg")), QSize(22, 22));
    for (QRadioButton* option : optImportant) {
        connect(option, &QRadioButton::clicked, this, [this] {
            if (ReactToChanges)
                GenChapters();
        });
    }
    optImportant[0]->setChecked(true);
    cmdNext = new QPushButton(QStringLiteral("GO!"), hidden);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    cmdNext->hide();
    connect(cmdNext, &QPushButton::clicked, this, [this] { goAction(); });

    for (int index = 2; index <= 5; ++index)
        connect(imgHelp[std::size_t(index)], &QToolButton::clicked, this, [this, index] { showHelp(index); });

    tmTimer = new QTimer(this);
    tmTimer->setObjectName(QStringLiteral("tmTimer"));
    tmTimer->setInterval(200);
    tmTimer->setSingleShot(true);
    connect(tmTimer, &QTimer::timeout, this, [this] {
        tmTimer->stop();
        goAction();
    });

    setFixedSize(860, 620);
}

bool frmQuizSettings::Load()
{
    int line = 10;
    return RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        line = 20;
        const TestGroupEntry& group = context_.groups.current();
        if (const Status opened = engine_.open(group.DatabasePath); !opened)
            throw StepError(3, opened.message());
        line = 30;
        picMultipleChoiceSettings->setVisible(context_.groups.hasMultipleChoiceCards());
        picRotorSettings->setVisible(isHelicopterCode(context_.groups.catalog.CurrentGroupCode));
        line = 50;
        PutImage(context_.groups, QStringLiteral("settingsname"), imgGroupSpecific, false);
        imgGroupSpecific->show();
        line = 60;
        ReactToChanges = false;
        line = 70;
        if (mainMenu_) {
            setWindowIcon(mainMenu_->windowIcon());
            move(mainMenu_->pos());
        } else {
            CenterForm(this);
        }
        setWindowTitle(group.GroupName + QStringLiteral(" - ") + frmMainMenu::Caption());
        cmdNext->setEnabled(false);
        imgToGo->setEnabled(false);
        line = 80;
        const Result<std::vector<TestEntry>> read = context_.groups.readTests();
        if (!read)
            throw StepError(3, QStringLiteral("The test list could not be read (%1).").arg(read.message()));
        const std::vector<TestEntry>& tests = *read;
        cboTest->clear();
        for (const TestEntry& test : tests)
            cboTest->addItem(test.TestName, test.TestID);
        cboTest->setCurrentIndex(cboTest->count() > 0 ? 0 : -1);
        line = 90;
        cboSeconds->setCurrentIndex(0);
        line = 100;
        optOrder[0]->setChecked(true);
        optA[0]->setChecked(true);
        optAsk[0]->setChecked(true);
        line = 120;
        const QuizSettings settings = GetUserSettings(context_, tests);
        const int testIndex = cboTest->findData(settings.TestID);
        cboTest->setCurrentIndex(testIndex >= 0 ? testIndex : (cboTest->count() > 0 ? 0 : -1));
        for (std::size_t i = 0; i < 4; ++i)
            chkWhich[i]->setChecked(settings.DifficultyChecks[i] == 1);
        selectIndex(optAsk, settings.AskMode);
        selectIndex(optOrder, settings.OrderMode);
        selectIndex(optMultipleChoice, settings.MultipleChoiceMode);
        selectIndex(optImportant, 0);
        selectIndex(optA, settings.AnswerMode);
        cboSeconds->setCurrentIndex(std::max(0, int(AnswerSecondsChoices().indexOf(settings.AnswerSeconds))));
        selectIndex(optRotorDirection, settings.RotorDirection);
        if (context_.run.ResumingSession)
            txtSearch->setText(settings.strSearch);
        settingsRestored_ = true;
        SetEnabled();
        line = 130;
        show();
        if (mainMenu_ && mainMenu_->isVisible())
            mainMenu_->hide();
        line = 125;
        // A resumed session goes on by itself once its cards are listed.
        if (context_.run.ResumingSession)
            connect(this, &frmQuizSettings::scanFinished, tmTimer, qOverload<>(&QTimer::start),
                    Qt::SingleShotConnection);
        GenChapters();
        line = 140;
        ReactToChanges = true;
    });
}

QuizSettings frmQuizSettings::currentSettings() const
{
    QuizSettings settings;
    settings.TestID = cboTest->currentIndex() >= 0 ? cboTest->currentData().toLongLong() : 0;
    settings.TestName = cboTest->currentText().trimmed();
    for (std::size_t i = 0; i < 4; ++i)
        settings.DifficultyChecks[i] = chkWhich[i]->isChecked() ? 1 : 0;
    settings.QuestionPool = selectedIndex(optImportant);
    settings.OrderMode = selectedIndex(optOrder);
    settings.AskMode = selectedIndex(optAsk);
    settings.AnswerMode = selectedIndex(optA);
    settings.AnswerSeconds = cboSeconds->currentText();
    settings.MultipleChoiceMode = selectedIndex(optMultipleChoice);
    settings.RotorDirection = selectedIndex(optRotorDirection);
    settings.strSearch = engine_.strSearch();
    return settings;
}

bool frmQuizSettings::anyDifficultyChecked() const
{
    return chkWhich[0]->isChecked() || chkWhich[1]->isChecked() || chkWhich[2]->isChecked();
}

void frmQuizSettings::SetEnabled()
{
    cboSeconds->setEnabled(optA[2]->isChecked());
    bool anyChapter = false;
    for (const ChapterEntry& chapter : engine_.chapters())
        anyChapter = anyChapter || chapter.Checked;
    const bool go = anyDifficultyChecked() && anyChapter;
    cmdNext->setEnabled(go);
    imgToGo->setEnabled(go && !isScanning());
}

void frmQuizSettings::EnableActions(bool enabled)
{
    for (QCheckBox* check : chkWhich)
        check->setEnabled(enabled);
    chkDueToday->setEnabled(enabled);
    cmdSearch->setEnabled(enabled);
    txtSearch->setEnabled(enabled);
    cboTest->setEnabled(enabled);
    for (QPushButton* select : cmdSelect)
        select->setEnabled(enabled);
    // GO is never live while the list it would use is being rebuilt.
    imgToGo->setEnabled(enabled && cmdNext->isEnabled());
}

void frmQuizSettings::ShowScanning()
{
    pcbWait->show();
    pcbWait->raise();
    picWhyNoQuestions->hide();
    pbProgress->setValue(0);
    pbProgress->show();
    lblWait->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblWait->setText(QStringLiteral("Scanning cards..."));
    lblPercent->setText(QStringLiteral("0%"));
    lblPercent->show();
    EnableActions(false);
}

void frmQuizSettings::ResetNoQuestionsMarks()
{
    for (QCheckBox* check : chkWhich)
        check->setStyleSheet(QString());
    chkDueToday->setStyleSheet(QString());
    for (QRadioButton* option : optImportant)
        option->setStyleSheet(QString());
    txtSearch->setStyleSheet(QStringLiteral("#txtSearch { background: #ffffff; }"));
}

void frmQuizSettings::ShowNoQuestions()
{
    pcbWait->show();
    pcbWait->raise();
    pbProgress->hide();
    lblPercent->hide();
    lblWait->setAlignment(Qt::AlignCenter);
    lblWait->setText(QStringLiteral("Sorry, no cards found."));
    ResetNoQuestionsMarks();
    const NoQuestionsExplanation why = ExplainNoQuestions(
        currentSettings().DifficultyChecks, selectedIndex(optImportant), txtSearch->text(), chkDueToday->isChecked());
    const QString red = QStringLiteral("color: #c00000; font-weight: bold;");
    for (std::size_t i = 0; i < 4; ++i) {
        if (why.redChecks[i])
            chkWhich[i]->setStyleSheet(red);
    }
    if (why.redDue)
        chkDueToday->setStyleSheet(red);
    if (why.redPool) {
        for (QRadioButton* option : optImportant)
            option->setStyleSheet(red);
    }
    if (why.yellowSearch)
        txtSearch->setStyleSheet(QStringLiteral("#txtSearch { background: #ffff80; }"));
    shownExplanation_ = why.text;
    lblWhyNoQuestions->setText(why.text);
    picWhyNoQuestions->show();
}

void frmQuizSettings::hideWaitPanel()
{
    pcbWait->hide();
    picWhyNoQuestions->hide();
}

void frmQuizSettings::showProgress(double fraction)
{
    pbProgress->setValue(int(fraction * 1000.0));
    lblPercent->setText(QString::number(qRound(fraction * 100.0)) + QStringLiteral("% completed"));
}

void frmQuizSettings::fillChapterList()
{
    const QSignalBlocker quiet(lstChapters);
    lstChapters->clear();
    for (const ChapterEntry& chapter : engine_.chapters()) {
        auto* item = new QListWidgetItem(chapter.text(), lstChapters);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(chapter.Checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, chapter.ChapterID);
    }
    if (lstChapters->count() > 0)
        lstChapters->setCurrentRow(0);
}

void frmQuizSettings::GenChapters()
{
    int line = 10;
    RunGuarded(this, QStringLiteral("GenChapters"), kForm, line, [&] {
        line = 20;
        ShowScanning();
        if (cboTest->count() == 0)
            throw StepError(3, QStringLiteral("The test group lists no tests, so there are no cards to select."));
        SelectionRequest request;
        request.TestID = cboTest->currentData().toLongLong();
        request.QuestionPool = selectedIndex(optImportant);
        request.DifficultyChecks = currentSettings().DifficultyChecks;
        request.Search = txtSearch->text();
        request.Resuming = context_.run.ResumingSession;
        request.Review = {context_.folders.userDataPath, qint64(context_.groups.currentGroupId())};
        request.Today = QDate::currentDate().toJulianDay();
        request.DueOnly = chkDueToday->isChecked();
        if (request.Resuming) {
            request.SessionChapters =
                context_.sessions.GetSessionParam(QStringLiteral("Chapters"), QString());
            request.SessionQuestionId =
                context_.sessions.GetSessionParam(QStringLiteral("QuestionID"), QString());
        }
        line = 30;
        if (!isScanning())
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        scanner_.start(request);
    });
    if (!isScanning()) {
        EnableActions(true);
        SetEnabled();
    }
}

void frmQuizSettings::showResult(const SelectionResult& result)
{
    QGuiApplication::restoreOverrideCursor();
    bool again = false;
    int line = 40;
    RunGuarded(this, QStringLiteral("GenChapters"), kForm, line, [&] {
        switch (result.status) {
        case SelectionStatus::NoDifficulty:
            ShowNoQuestions();
            return;
        case SelectionStatus::InvalidPattern:
            // No list and no GO until the phrase can be read; the reason stays in view.
            fillChapterList();
            ShowNoQuestions();
            shownExplanation_ = result.message;
            lblWhyNoQuestions->setText(result.message);
            txtSearch->setStyleSheet(QStringLiteral("#txtSearch { background: #ffff80; }"));
            QMessageBox::warning(this, kTitle, result.message);
            return;
        case SelectionStatus::Failed:
            hideWaitPanel();
            throw StepError(3, result.message);
        case SelectionStatus::Cancelled:
            hideWaitPanel();
            return;
        case SelectionStatus::Done:
            break;
        }
        line = 50;
        chkDueToday->setText(QStringLiteral("%1 (%2)").arg(DueFilterCaption()).arg(result.dueCount));
        if (!result.historyProblem.isEmpty())
            chkDueToday->setToolTip(QStringLiteral("Your study history could not be read: %1").arg(result.historyProblem));
        fillChapterList();
        if (result.empty) {
            ShowNoQuestions();
        } else {
            hideWaitPanel();
            ResetNoQuestionsMarks();
        }
        line = 60;
        if (result.offerSearchAll) {
            const auto answer = QMessageBox::question(
                this, kTitle,
                QStringLiteral("No questions match the current selected criteria.\r\nDo you want to search on all "
                               "questions?"),
                QMessageBox::Yes | QMessageBox::No);
            if (answer == QMessageBox::Yes && !unloaded_) {
                ReactToChanges = false;
                chkWhich[0]->setChecked(true);
                chkWhich[1]->setChecked(true);
                chkWhich[2]->setChecked(true);
                chkWhich[3]->setChecked(false);
                chkDueToday->setChecked(false);
                ReactToChanges = true;
                again = true;
            }
        }
    });
    if (again) {
        GenChapters();
        return;
    }
    // Whatever ended the run, the screen is usable again.
    EnableActions(true);
    SetEnabled();
    emit scanFinished();
}

void frmQuizSettings::stopScan()
{
    if (!isScanning())
        return;
    scanner_.cancel();
    QGuiApplication::restoreOverrideCursor();
}

void frmQuizSettings::difficultyClicked()
{
    if (!ReactToChanges)
        return;
    if (anyDifficultyChecked()) {
        GenChapters();
    } else {
        SetEnabled();
        QMessageBox::warning(this, kTitle, kNoDifficulty);
    }
}

void frmQuizSettings::searchClicked()
{
    picWhyNoQuestions->hide();
    if (anyDifficultyChecked()) {
        GenChapters();
    } else {
        QMessageBox::warning(this, kTitle, kNoDifficulty);
    }
}

void frmQuizSettings::chapterChecked(QListWidgetItem* item)
{
    const int row = lstChapters->row(item);
    std::vector<ChapterEntry>& chapters = engine_.chapters();
    if (row < 0 || row >= int(chapters.size()))
        return;
    chapters[std::size_t(row)].Checked = item->checkState() == Qt::Checked;
    SaveCheckBoxSettings(context_, chapters);
    if (!isScanning())
        SetEnabled();
}

void frmQuizSettings::selectAll(bool checked)
{
    lstChapters->hide();
    {
        const QSignalBlocker quiet(lstChapters);
        for (int row = 0; row < lstChapters->count(); ++row)
            lstChapters->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    for (ChapterEntry& chapter : engine_.chapters())
        chapter.Checked = checked;
    lstChapters->show();
    SaveCheckBoxSettings(context_, engine_.chapters());
    if (!isScanning())
        SetEnabled();
}

void frmQuizSettings::showHelp(int index)
{
    QMessageBox::information(this, kTitle, QuizSettingsHelpText(index), QMessageBox::Ok | QMessageBox::Cancel);
}

void frmQuizSettings::goAction()
{
    if (isScanning() || quizRunning_ || unloaded_ || !cmdNext->isEnabled())
        return;
    RunQuiz();
}

void frmQuizSettings::RunQuiz()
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
        RunPreparation run = PrepareRun(engine_.chapters(), engine_.matchList(), engine_.resumeMatchIndex(), request);
        if (!run.Ready) {
            QMessageBox::warning(this, kTitle, run.Refusal);
            return;
        }
        line = 30;
        if (!request.Resuming)
            SaveUserSettings(context_, settings);
        run.HandOver.Rows = &engine_.rows();
        run.HandOver.Review = {context_.folders.userDataPath, qint64(context_.groups.currentGroupId())};
        run.HandOver.GroupId = qint64(context_.groups.currentGroupId());
        run.HandOver.NotesPath = context_.folders.userDataPath;
        line = 40;
        const auto& runQuiz = screenHooks().runQuiz;
        if (!runQuiz)
            return;
        quizRunning_ = true;
        hide();
        const QuizOutcome outcome = runQuiz(this, run.HandOver);
        show();
        quizRunning_ = false;
        line = 50;
        if (outcome.MarksChanged) {
            engine_.marksChanged();
            GenChapters();
        }
    });
    quizRunning_ = false;
}

bool frmQuizSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        txtSearch->setStyleSheet(QStringLiteral("#txtSearch { background: #ffffff; }"));
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmQuizSettings::closeEvent(QCloseEvent* event)
{
    if (quizRunning_) {
        event->ignore();
        return;
    }
    Unload();
    event->accept();
}

void frmQuizSettings::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    tmTimer->stop();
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
        if (mainMenu_)
            mainMenu_->show();
        if (screenHooks().refreshMainMenu)
            screenHooks().refreshMainMenu();
    });
    emit unloaded();
}

} // namespace wn
