#include "shell/main_menu_window.h"
#include "shell/app_style.h"
#include "shell/own_cards_menu.h"
#include "shell/shell_resources.h"

#include "content/generated_files.h"
#include "content/picture_labels.h"
#include "content/site.h"
#include "content/text_constants.h"
#include "shell/error_report.h"
#include "shell/main_menu_items.h"
#include "shell/menu_pictures.h"
#include "shell/picture_button.h"
#include "shell/screen_hooks.h"
#include "shell/shell_log.h"
#include "shell/splash_window.h"
#include "shell/user_folder.h"
#include "shell/window_geometry.h"
#include "shell/window_routines.h"
#include "store/app_context.h"
#include "store/database_ops.h"
#include "store/progress_figures.h"
#include "util/files.h"
#include "util/text.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QPalette>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <utility>

namespace wn {

namespace {

// The form name in the error report's text, as the first release showed it.
const QString kForm = QStringLiteral("frmMainMenu");

const QString kApp = QStringLiteral("Wingnote");
// The first count of due cards, if the menu is not drawn before.
constexpr int kFirstDueCountMs = 100;
constexpr int kMenuWidth = 760;
constexpr int kMenuHeight = 480;
constexpr int kColumnLeft = 478;
const QSize kItemSize(258, 62);

// Pictures of the menu items by their tag: 0 home page, 1 study, 2 update, 3 how to use.
const std::array<QString, 4> kItemIcons{
    QStringLiteral(":/shell/pictures/icon_homepage.svg"), QStringLiteral(":/shell/pictures/icon_study_plane.svg"),
    QStringLiteral(":/shell/pictures/icon_update.svg"), QStringLiteral(":/shell/pictures/icon_howto.svg")};

// The menu's own colours through the palette: a style sheet per label costs a parse and a
// style of its own on every start.
void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The menu's pictures are reachable with Tab and light up on hover and focus through the
// menu's event filter.
QToolButton* menuButton(QWidget* parent, const QString& name, const QString& accessibleName)
{
    PictureButton* button = (new PictureButton(parent, name, accessibleName))->setFlat();
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(parent);
    return button;
}

} // namespace

QString MainMenuWindow::Caption()
{
    return QStringLiteral("Wingnote Aircraft Flashcards - ") + MakerSiteName();
}

MainMenuWindow::MainMenuWindow(AppContext& context, QWidget* parent, PictureCache* pictures)
    : QWidget(parent), context_(context)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("MainMenuWindow"));
    setFixedSize(kMenuWidth, kMenuHeight);
    buildControls(pictures);
    // Drawn pictures rather than the SVG: an SVG icon loads the icon-engine plug-in at start.
    setWindowIcon(CachedSvgIcon(pictures, QStringLiteral(":/shell/pictures/icon_study_plane.svg"), {64, 64}));
    RememberGeometry(this, context_.settings, QStringLiteral("MainMenu"));
}

void MainMenuWindow::buildControls(PictureCache* pictures)
{
    const MainMenuColours colours = MainMenuColoursFor(CurrentColorScheme());
    backgroundLabel = new QLabel(this);
    backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    // The light sky behind light text would be unreadable: the dark scheme has a night sky.
    if (colours.dark)
        backgroundLabel->setPixmap(CachedGradient(pictures, size(), colours.backgroundTop, colours.background));
    else
        backgroundLabel->setPixmap(CachedSvgPicture(pictures, QStringLiteral(":/shell/pictures/sky.svg"), size(),
                                                    Qt::IgnoreAspectRatio));
    backgroundLabel->setGeometry(rect());

    menuBarLabel = new QLabel(this);
    menuBarLabel->setObjectName(QStringLiteral("menuBarLabel"));
    menuBarLabel->setGeometry(kColumnLeft - 18, 0, kMenuWidth - kColumnLeft + 18, kMenuHeight);
    menuBarLabel->setPixmap(CachedGradient(pictures, menuBarLabel->size(), colours.menuBarTop, colours.menuBarBottom));

    topLeftLabel = new QLabel(this);
    topLeftLabel->setObjectName(QStringLiteral("topLeftLabel"));
    topLeftLabel->setAccessibleName(QStringLiteral("Aircraft picture"));
    topLeftLabel->hide();
    yearLabel = new QLabel(this);
    yearLabel->setObjectName(QStringLiteral("yearLabel"));
    yearLabel->setAccessibleName(QStringLiteral("Edition"));
    groupImageLabel = new QLabel(this);
    groupImageLabel->setObjectName(QStringLiteral("groupImageLabel"));
    groupImageLabel->hide();
    groupNameLabel = new QLabel(this);
    groupNameLabel->setObjectName(QStringLiteral("groupNameLabel"));
    groupNameLabel->hide();

    // The texts of the welcome and the links come when the menu is shown: the first text
    // measured waits for the system's fonts, which are still being read during the start.
    // Two plain labels rather than one of rich text: the same look without a text document
    // to parse and lay out on every start.
    welcomeLabel_ = new QLabel(this);
    welcomeLabel_->setObjectName(QStringLiteral("welcomeLabel"));
    QFont titleFont = welcomeLabel_->font();
    titleFont.setPointSizeF(17);
    titleFont.setBold(true);
    welcomeLabel_->setFont(titleFont);
    setTextColour(welcomeLabel_, colours.text);
    welcomeTextLabel_ = new QLabel(this);
    welcomeTextLabel_->setObjectName(QStringLiteral("welcomeTextLabel"));
    QFont textFont = welcomeTextLabel_->font();
    textFont.setPointSizeF(10.5);
    welcomeTextLabel_->setFont(textFont);
    welcomeTextLabel_->setWordWrap(true);
    setTextColour(welcomeTextLabel_, colours.text);
    ownCardsLinks_ = AddOwnCardsLinks(context_, this);

    for (int i = 0; i < 6; ++i) {
        menuCaptions[std::size_t(i)] = new QLabel(this);
        menuCaptions[std::size_t(i)]->setObjectName(QStringLiteral("menuCaption_%1").arg(i));
        menuCaptions[std::size_t(i)]->hide();
    }
    for (int i = 0; i < 5; ++i) {
        QToolButton* item = menuButton(this, QStringLiteral("menuItemButton_%1").arg(i), QString());
        item->setIconSize(kItemSize);
        item->setGeometry(kColumnLeft, 30 + (i - 1) * 74, kItemSize.width(), kItemSize.height());
        connect(item, &QToolButton::clicked, this, [this, i] { ClickMenuItem(i); });
        menuItemButtons[std::size_t(i)] = item;
    }
    // ---- progress: the fifth item and the due line -------------------------------------
    progressMenuButton = menuButton(this, QStringLiteral("progressMenuButton"), ProgressItemCaption());
    progressMenuButton->setToolTip(ProgressItemCaption());
    progressMenuButton->setIconSize(kItemSize);
    progressMenuButton->setGeometry(kColumnLeft, 30 + 4 * 74, kItemSize.width(), kItemSize.height());
    for (int over = 0; over < 2; ++over)
        progressMenuFaces[std::size_t(over)] =
            CachedMenuItemPicture(pictures, QStringLiteral(":/shell/pictures/icon_progress.svg"), ProgressItemCaption(),
                            over == 1, kItemSize);
    progressMenuButton->setIcon(progressMenuFaces[0]);
    connect(progressMenuButton, &QToolButton::clicked, this, [this] {
        if (screenHooks().openProgress)
            screenHooks().openProgress(this);
    });
    dueTodayLabel = new QLabel(this);
    dueTodayLabel->setObjectName(QStringLiteral("dueTodayLabel"));
    dueTodayLabel->setGeometry(24, 374, 420, 24);
    QFont dueFont = dueTodayLabel->font();
    dueFont.setPointSizeF(11);
    dueFont.setBold(true);
    dueTodayLabel->setFont(dueFont);
    setTextColour(dueTodayLabel, colours.text);
    dueTodayLabel->setAccessibleName(QStringLiteral("Cards due today"));
    // ---- end progress ---------------------------------------------------------------------

    menuExitButton = menuButton(this, QStringLiteral("menuExitButton"), QStringLiteral("Exit"));
    menuExitButton->setIconSize(QSize(kItemSize.width(), 48));
    menuExitButton->setGeometry(kColumnLeft, kMenuHeight - 72, kItemSize.width(), 48);
    menuExitFaces_[0] = CachedMenuItemPicture(pictures, QStringLiteral(":/shell/pictures/icon_exit.svg"),
                                        QStringLiteral("Exit"), false, menuExitButton->iconSize());
    menuExitFaces_[1] = CachedMenuItemPicture(pictures, QStringLiteral(":/shell/pictures/icon_exit.svg"),
                                        QStringLiteral("Exit"), true, menuExitButton->iconSize());
    menuExitButton->setIcon(menuExitFaces_[0]);
    connect(menuExitButton, &QToolButton::clicked, this, [this] { ClickMenuItem(ExitItem); });

    changeGroupButton =
        menuButton(this, QStringLiteral("changeGroupButton"), MainMenuItemCaption(UpdateItem));
    changeGroupButton->setIconSize(QSize(210, 40));
    changeGroupButton->setGeometry(24, 212, 210, 40);
    auto changeFace = [](bool over) {
        QPixmap pixmap(210, 40);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(over ? QColor(0xff, 0x80, 0x00) : QColor(0x0b, 0x3d, 0x91));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(0, 0, 210, 40), 20, 20);
        painter.drawPixmap(14, 8, TintedIcon(QStringLiteral(":/shell/pictures/icon_change.svg"), Qt::white, 24));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(46, 0, 160, 40), Qt::AlignVCenter, QStringLiteral("Change aircraft"));
        return pixmap;
    };
    changeGroupFaces_ = {CachedPicture(pictures, QStringLiteral("change aircraft 0"), [&] { return changeFace(false); }),
                         CachedPicture(pictures, QStringLiteral("change aircraft 1"), [&] { return changeFace(true); })};
    changeGroupButton->setIcon(changeGroupFaces_[0]);
    // Opened modally, as from the menu item: the settings screen must not be able to open a
    // group file while the updates screen merges into it.
    connect(changeGroupButton, &QToolButton::clicked, this, [this] {
        if (screenHooks().openUpdates)
            screenHooks().openUpdates(this, true);
    });

    makerLogoButton = menuButton(this, QStringLiteral("makerLogoButton"), QStringLiteral("Wingnote"));
    makerLogoButton->setIcon(CachedSvgIcon(pictures, QStringLiteral(":/shell/pictures/logo.svg"), QSize(200, 55)));
    makerLogoButton->setIconSize(QSize(200, 55));
    makerLogoButton->setGeometry(24, kMenuHeight - 76, 200, 55);
    siteLinkButton = menuButton(this, QStringLiteral("siteLinkButton"), MakerSiteName());
    siteLinkButton->setIcon(CachedSvgIcon(pictures, QStringLiteral(":/shell/pictures/maker_logo.svg"), QSize(200, 55)));
    siteLinkButton->setIconSize(QSize(200, 55));
    siteLinkButton->setGeometry(236, kMenuHeight - 76, 200, 55);
    for (QToolButton* link : {makerLogoButton, siteLinkButton})
        connect(link, &QToolButton::clicked, this, [] { OpenInBrowser(MakerSiteUrl()); });

    studyPictures_ = {CachedMenuItemPicture(pictures, kItemIcons[1], MainMenuItemCaption(StudyItem), false, kItemSize),
                      CachedMenuItemPicture(pictures, kItemIcons[1], MainMenuItemCaption(StudyItem), true, kItemSize),
                      CachedMenuItemPicture(pictures, QStringLiteral(":/shell/pictures/icon_study_heli.svg"),
                                      MainMenuItemCaption(StudyItem), false, kItemSize),
                      CachedMenuItemPicture(pictures, QStringLiteral(":/shell/pictures/icon_study_heli.svg"),
                                      MainMenuItemCaption(StudyItem), true, kItemSize)};

    // The item pictures carry fixed captions: drawn once here, not on every menu action.
    const std::array<int, 4> itemOfTag{HomepageItem, StudyItem, UpdateItem, HowToUseItem};
    for (std::size_t tag = 0; tag < 4; ++tag) {
        const QString caption = MainMenuItemCaption(itemOfTag[tag]);
        itemPictures_[tag] = CachedMenuItemPicture(pictures, kItemIcons[tag], caption, false, kItemSize);
        itemPicturesOver_[tag] = CachedMenuItemPicture(pictures, kItemIcons[tag], caption, true, kItemSize);
    }

    auto* exitKey = new QShortcut(QKeySequence(QStringLiteral("Alt+E")), this);
    connect(exitKey, &QShortcut::activated, this, [this] { ClickMenuItem(ExitItem); });

    uiTimer_ = new QTimer(this);
    uiTimer_->setInterval(100);
    connect(uiTimer_, &QTimer::timeout, this, [this] {
        if (menuReady_ && !IsCursorOverWindow(this))
            ResetMenuRollovers();
    });
    uiTimer_->start();
    LoadFamilySettings();
}

QString MainMenuWindow::itemCaption(int index) const
{
    return menuCaptions[std::size_t(index)]->text();
}

void MainMenuWindow::LoadFamilySettings()
{
    for (int i = 0; i < 6; ++i)
        menuCaptions[std::size_t(i)]->setText(MainMenuItemCaption(i));
    itemTags_ = {-1, 3, 1, 2, 0};
    menuItemFaces_ = itemPictures_;
    menuItemOverFaces_ = itemPicturesOver_;
    for (int i = 0; i < 5; ++i) {
        QToolButton* item = menuItemButtons[std::size_t(i)];
        const int tag = itemTags_[std::size_t(i)];
        item->setVisible(tag >= 0);
        item->setAccessibleName(MainMenuItemCaption(i));
        item->setToolTip(MainMenuItemCaption(i));
        if (tag >= 0) item->setIcon(menuItemFaces_[std::size_t(tag)]);
    }
}

void MainMenuWindow::SetTopLeftPicture()
{
    LoadFamilySettings();
    helicopterPictures_ = IsTrueText(GetTextConst(context_.groups, QStringLiteral("isHELICOPTER")));
    menuItemFaces_[1] = studyPictures_[helicopterPictures_ ? 2 : 0];
    menuItemOverFaces_[1] = studyPictures_[helicopterPictures_ ? 3 : 1];
    if (screenHooks().writeChoiceIcons)
        screenHooks().writeChoiceIcons(context_.folders.tempFolder);
    ResetMenuRollovers();
}

void MainMenuWindow::ShowCurrentGroupPictures()
{
    const GroupFiles::SharedReads oneConnection(context_.groups);
    SetTopLeftPicture();
    placeGroupImages();
}

void MainMenuWindow::placeGroupImages(PictureCache* pictures)
{
    PlaceMainMenuImages(context_.groups, yearLabel, topLeftLabel, 1.0 / kTwipsPerPixel, pictures);
    topLeftLabel->adjustSize();
    yearLabel->adjustSize();
}

void MainMenuWindow::showItemPicture(int index, bool over)
{
    const int tag = itemTags_[std::size_t(index)];
    QToolButton* item = menuItemButtons[std::size_t(index)];
    if (tag < 0) {
        item->hide();
        return;
    }
    item->setIcon(over ? menuItemOverFaces_[std::size_t(tag)] : menuItemFaces_[std::size_t(tag)]);
}

void MainMenuWindow::HighlightMenuItem(int index)
{
    if (!menuReady_)
        return;
    for (int i = 0; i < 5; ++i)
        showItemPicture(i, i == index);
}

QString MainMenuWindow::dueLineText() const
{
    return dueTodayLabel->text();
}

namespace {

// The line under the welcome text for the group file at groupPath; "" when it cannot be counted.
// The cache answers without counting while neither file, the group nor the day changed.
QString countDueLine(DueSummaryCache& cache, const QString& groupPath, const ReviewTarget& history, qint64 today)
{
    if (groupPath.isEmpty())
        return {};
    const Result<DueSummary> summary = cache.summary(groupPath, history, today);
    if (!summary) {
        qCWarning(lcShell, "no due line: %s", qUtf8Printable(summary.message()));
        return {};
    }
    return DueSummaryText(*summary);
}

} // namespace

void MainMenuWindow::RefreshDueLine()
{
    dueCountAsked_ = true;
    if (dueCounter_) {
        dueAgain_ = true;
        return;
    }
    const TestGroupTable& catalog = context_.groups.catalog;
    if (catalog.NoGroupKnown()) {
        showDueLine(QString());
        return;
    }
    const TestGroupEntry& group = catalog.current();
    const QString groupPath = group.DatabasePath;
    const ReviewTarget history{context_.folders.userDataPath, group.GroupID.toLongLong()};
    const qint64 today = QDate::currentDate().toJulianDay();
    auto line = std::make_shared<QString>();
    // Only this worker touches the cache while it runs: one count at a time (dueAgain_).
    DueSummaryCache* cache = &dueSummaries_;
    dueCounter_.reset(QThread::create(
        [cache, line, groupPath, history, today] { *line = countDueLine(*cache, groupPath, history, today); }));
    connect(dueCounter_.get(), &QThread::finished, this, [this, line] {
        dueCounter_->wait(); // finished comes just before the thread ends
        dueCounter_.reset();
        showDueLine(*line);
        if (std::exchange(dueAgain_, false))
            RefreshDueLine();
    });
    dueCounter_->start();
}

void MainMenuWindow::showDueLine(const QString& line)
{
    dueTodayLabel->setText(line);
    dueTodayLabel->setVisible(!line.isEmpty());
    emit dueLineShown();
}

MainMenuWindow::~MainMenuWindow()
{
    // The count holds no part of this window, but its end is delivered here.
    if (dueCounter_)
        dueCounter_->wait();
}

void MainMenuWindow::ResetMenuRollovers()
{
    changeGroupButton->setIcon(changeGroupFaces_[0]);
    progressMenuButton->setIcon(progressMenuFaces[0]);
    HighlightMenuItem(-1);
    menuExitButton->setIcon(menuExitFaces_[0]);
}

bool MainMenuWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter || event->type() == QEvent::FocusIn;
    if (enter) {
        for (int i = 0; i < 5; ++i) {
            if (watched == menuItemButtons[std::size_t(i)]) {
                HighlightMenuItem(i);
                menuExitButton->setIcon(menuExitFaces_[0]);
                progressMenuButton->setIcon(progressMenuFaces[0]);
            }
        }
        if (watched == menuExitButton && menuReady_) {
            HighlightMenuItem(-1);
            menuExitButton->setIcon(menuExitFaces_[1]);
        }
        if (watched == changeGroupButton) changeGroupButton->setIcon(changeGroupFaces_[1]);
        if (watched == progressMenuButton && menuReady_) {
            HighlightMenuItem(-1);
            menuExitButton->setIcon(menuExitFaces_[0]);
            progressMenuButton->setIcon(progressMenuFaces[1]);
        }
    } else if (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut) {
        if (menuReady_)
            ResetMenuRollovers();
    }
    return QWidget::eventFilter(watched, event);
}

void MainMenuWindow::ClickMenuItem(int index)
{
    if (clickInProgress_ || (index < ExitItem && MainMenuItemCaption(index).isEmpty()))
        return;
    clickInProgress_ = true;
    chosenItem_ = index;
    // A failing action must still clear the click guard: errors are caught and reported.
    int line = 10;
    RunGuarded(this, QStringLiteral("picMenuItem_Click"), kForm, line, [&] {
        ScreenHooks& hooks = screenHooks();
        switch (index) {
        case HowToUseItem:
            if (hooks.openHelpPage)
                hooks.openHelpPage(this, index, QStringLiteral("HOWTOUSE"));
            break;
        case StudyItem:
            ResumeSavedSession();
            break;
        case UpdateItem:
            if (hooks.openUpdates)
                hooks.openUpdates(this, true);
            break;
        case HomepageItem:
            OpenInBrowser(MakerSiteUrl());
            break;
        case ExitItem:
            close();
            break;
        default:
            break;
        }
    });
    if (index != UpdateItem && index != ExitItem)
        SetTopLeftPicture();
    clickInProgress_ = false;
}

void MainMenuWindow::ResumeSavedSession()
{
    SessionStore& sessions = context_.sessions;
    if (sessions.OpenSessionForRead()) {
        const QString g = sessions.GetSessionParam(QStringLiteral("GroupID"), QString());
        const TestGroupTable& catalog = context_.groups.catalog;
        int found = -1;
        for (std::size_t i = 0; i < catalog.rows.size() && found < 0; ++i) {
            const TestGroupEntry& row = catalog.rows[i];
            if (!row.GroupID.isEmpty() && LeadingNumber(row.GroupID) == LeadingNumber(g) &&
                row.Installed == QLatin1String("1"))
                found = int(i);
        }
        // A session that cannot be resumed (values no save writes, a test or chapters the
        // group lacks) would open the settings with nothing to select: said, and left alone.
        const QString problem = SavedSessionProblem(
            sessions, found < 0 ? QString() : catalog.rows[std::size_t(found)].DatabasePath);
        if (!problem.isEmpty()) {
            qCWarning(lcShell, "the saved session cannot be resumed: %s", qUtf8Printable(problem));
            sessions.CloseSession();
            QMessageBox::information(
                this, kApp,
                QStringLiteral("Your saved session cannot be resumed: %1.\n\nIt was left as it "
                               "is and is replaced when you save a session. The quiz settings "
                               "open with your usual settings.")
                    .arg(problem));
        } else if (found < 0) {
            sessions.CloseSession();
        } else {
            // A message box like every other, its buttons in the desktop's order; closing it
            // is a No.
            QMessageBox prompt(QMessageBox::Question, kApp,
                               QStringLiteral("Do you want to resume your saved session (") +
                                   catalog.rows[std::size_t(found)].GroupName + QStringLiteral(")?"),
                               QMessageBox::NoButton, this);
            QPushButton* yes = prompt.addButton(QMessageBox::Yes);
            QPushButton* no = prompt.addButton(QMessageBox::No);
            QPushButton* discard =
                prompt.addButton(QStringLiteral("No and delete this saved session"), QMessageBox::DestructiveRole);
            prompt.setDefaultButton(yes);
            prompt.setEscapeButton(no);
            prompt.exec();
            if (prompt.clickedButton() == yes)
                LoadSessionGroup();
            else if (prompt.clickedButton() == discard)
                sessions.DeleteSession();
            else
                sessions.CloseSession();
        }
    }
    quiet_ = true;
    if (screenHooks().openQuizSettings)
        screenHooks().openQuizSettings(this);
}

void MainMenuWindow::LoadSessionGroup()
{
    SessionStore& sessions = context_.sessions;
    const double g = LeadingNumber(sessions.GetSessionParam(QStringLiteral("GroupID"), QString()));
    GroupFiles& groups = context_.groups;
    const TestGroupTable& catalog = groups.catalog;
    for (std::size_t i = 0; i < catalog.rows.size(); ++i) {
        const TestGroupEntry& row = catalog.rows[i];
        if (!row.GroupID.isEmpty() && LeadingNumber(row.GroupID) == g && row.Installed == QLatin1String("1")) {
            // A file whose mark columns cannot be added is logged here and said when the
            // quiz settings read it.
            static_cast<void>(groups.selectCurrentGroup(int(i)));
            context_.run.ResumingSession = true;
            AircraftIdentity& air = groups.aircraft;
            air.AirID = LeadingInt(sessions.GetSessionParam(QStringLiteral("AirID"), QStringLiteral("0")));
            air.AirType = LeadingInt(sessions.GetSessionParam(QStringLiteral("AirType"), QStringLiteral("0")));
            air.AirName = sessions.GetSessionParam(QStringLiteral("AirName"), QString());
            SetTopLeftPicture();
            ShowGroup();
            return;
        }
    }
}

void MainMenuWindow::ShowGroup()
{
    groupNameLabel->setText(QString());
    groupNameLabel->hide();
    groupImageLabel->hide();
}

void MainMenuWindow::setPercent(SplashWindow* progress, int percent)
{
    if (progress)
        progress->SetPercent(percent);
}

bool MainMenuWindow::Load(SplashWindow* progress, PictureCache* pictures)
{
    RunState& run = context_.run;
    GroupFiles& groups = context_.groups;
    const TestGroupTable& catalog = groups.catalog;
    const Folders& folders = context_.folders;
    Status selected;
    int line = 10;
    bool haveGroups = true;
    // The steps below ask the current group's file many questions: on one connection.
    const GroupFiles::SharedReads oneConnection(groups);
    const bool loaded = RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        setWindowTitle(Caption());
        setPercent(progress, 5);
        line = 20;
        setPercent(progress, 10);
        groups.readCatalog(folders.dataFolder, true, run.ForceStart);
        setPercent(progress, 15);
        line = 30;
        // Once per start: which files were skipped, and why.
        const QString unusable = catalog.UnusableFilesText(folders.dataFolder);
        if (!unusable.isEmpty() && !catalog.AnyGroupInstalled()) {
            haveGroups = false;
            QMessageBox::warning(
                this, kApp,
                unusable + QStringLiteral("\n\nNo aircraft could be loaded, so Wingnote will close now. "
                                          "Remove or replace these files (for example by installing "
                                          "Wingnote again from %1), then start Wingnote again.")
                               .arg(MakerSiteUrl()));
            return;
        }
        if (!unusable.isEmpty())
            QMessageBox::warning(
                this, kApp,
                unusable + QStringLiteral("\n\nThe other aircraft are ready to use. Remove or replace "
                                          "these files to stop this message."));
        if (!catalog.AnyGroupInstalled()) {
            haveGroups = false;
            qCWarning(lcShell, "no group file is installed in %s", qUtf8Printable(folders.dataFolder));
            QMessageBox::warning(
                this, kApp,
                QStringLiteral("There are no aircraft installed on this computer!\n\n"
                               "Something may have gone wrong while Wingnote was installed. Please uninstall "
                               "Wingnote, restart your computer, download Wingnote again from %1 and install "
                               "it anew.")
                    .arg(MakerSiteUrl()));
            return;
        }
        line = 40;
        groups.catalog.ChooseCurrentGroup(
            context_.settings.get(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup")));
        selected = groups.selectCurrentGroup(catalog.CurrentGroupIndex);
        setPercent(progress, 20);
        line = 50;
        setPercent(progress, 25);
        setPercent(progress, 30);
        EnsureTempFolder(context_.folders);
        LoadFamilySettings();
        setPercent(progress, 35);
        setPercent(progress, 40);
        line = 60;
        CreateFolderPath(folders.UserFolderWithSlash() + QStringLiteral("WingnoteData"));
        CenterForm(this);
        setPercent(progress, 37);
        line = 70;
        writeGeneratedPictures();
        setPercent(progress, 40);
        if (screenHooks().writeStaticPages)
            screenHooks().writeStaticPages();
        setPercent(progress, 42);
        line = 80;
        topLeftLabel->move(0, 0);
        setPercent(progress, 45);
        line = 90;
        setPercent(progress, 50);
        line = 100;
        if (!selected)
            throw StepError(selected.error().code, selected.message());
        setPercent(progress, 60);
        setPercent(progress, 70);
        line = 110;
        SetTopLeftPicture();
        setPercent(progress, 75);
        ShowGroup();
        setPercent(progress, 85);
        setPercent(progress, 95);
        line = 120;
        placeGroupImages(pictures);
        // Shown once it has its picture: an empty label would size itself by its font, which
        // the start may still be reading.
        topLeftLabel->show();
        topLeftLabel->lower();
        backgroundLabel->lower();
        line = 130;
        // Saving works out of the box: the session database is made when missing (never
        // over a file that exists, readable or not).
        EnsureUserDataFile(folders.userDataPath);
        context_.sessions.setPath(folders.userDataPath);
        DatabasePtr userData;
        const QString sessionProblem = SessionFileProblem(folders.userDataPath, &userData);
        // A history whose schedule table was lost is folded again here, once, rather than
        // on the first mark of a run (on the check's connection when the file passed it).
        if (const Status folded = userData ? RebuildMissingSchedule(*userData, folders.userDataPath)
                                           : RebuildMissingSchedule(folders.userDataPath);
            !folded)
            qCWarning(lcShell, "the review schedule was not rebuilt: %s", qUtf8Printable(folded.message()));
        userData.reset();
        run.SessionsAvailable = sessionProblem.isEmpty();
        if (!run.SessionsAvailable) {
            qCWarning(lcShell, "%s: saved sessions are unavailable: %s", qUtf8Printable(folders.userDataPath),
                      qUtf8Printable(sessionProblem));
            QMessageBox::information(
                this, kApp,
                QStringLiteral(
                    "Saved sessions are unavailable: Wingnote cannot use its session file %1 because %2.\n\n"
                    "The file was left as it is. You can study as usual, but sessions cannot be saved or "
                    "resumed until the file is removed or replaced.")
                    .arg(QDir::toNativeSeparators(folders.userDataPath), sessionProblem));
        }
    });
    if (!haveGroups)
        return false;
    if (!loaded) {
        // The report comes a second time, plainly, then the menu opens as far as it got, so
        // that the user can still reach the updates screen.
        QMessageBox::information(this, kApp, QStringLiteral("Wingnote could not finish starting up."));
    }
    menuReady_ = true;
    ResetMenuRollovers();
    // The count reads a group file on a worker: it starts once the menu is drawn (or a moment
    // after loading, for a menu that is not shown), not while the menu is being drawn.
    QTimer::singleShot(kFirstDueCountMs, this, [this] {
        if (!dueCountAsked_)
            RefreshDueLine();
    });
    return true;
}

void MainMenuWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (menuReady_ && !dueCountAsked_)
        QTimer::singleShot(0, this, [this] {
            if (!dueCountAsked_)
                RefreshDueLine();
        });
}

void MainMenuWindow::writeGeneratedPictures()
{
    // The pictures are the same on every start of one program build: drawn again only when
    // missing or older than the program.
    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    auto render = [&built](const QString& resource, const QSize& size, const QString& target) {
        const QFileInfo existing(target);
        if (existing.exists() && existing.size() > 0 && existing.lastModified() >= built)
            return;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(0, 0, DrawSvg(resource, size));
        painter.end();
        image.save(target, "BMP");
    };
    render(QStringLiteral(":/shell/pictures/logo.svg"), {220, 60},
           ProductLogoFileName(context_.folders.tempFolder));
    render(QStringLiteral(":/shell/pictures/maker_logo.svg"), {220, 60},
           MakerLogoFileName(context_.folders.tempFolder));
    render(QStringLiteral(":/shell/pictures/sky.svg"), {800, 600},
           BackgroundImageFileName(context_.folders.tempFolder));
}

void MainMenuWindow::showTexts()
{
    if (std::exchange(textsShown_, true))
        return;
    welcomeLabel_->setText(QStringLiteral("Ready for your checkride?"));
    welcomeTextLabel_->setText(QStringLiteral("Study your aircraft's flashcards, sort them into Easy, Neutral and "
                                              "Hard, and flag the ones to ask your instructor about."));
    // Together in the middle of their place under the change button, above the due line.
    const QRect place(24, 268, 420, 110);
    const int titleHeight = welcomeLabel_->heightForWidth(place.width());
    const int textHeight = welcomeTextLabel_->heightForWidth(place.width());
    const int top = place.top() + (place.height() - titleHeight - textHeight) / 2;
    welcomeLabel_->setGeometry(place.left(), top, place.width(), titleHeight);
    welcomeTextLabel_->setGeometry(place.left(), top + titleHeight, place.width(), textHeight);
    // Beside "Change aircraft": the row under the welcome text belongs to the due line.
    PlaceOwnCardsLinks(ownCardsLinks_, QPoint(246, 221));
}

void MainMenuWindow::showEvent(QShowEvent* event)
{
    // As late as the first paint allows: the fonts are still being read during the start,
    // and showing the window (polishing its widgets) needs none.
    showTexts();
    QWidget::showEvent(event);
}

void MainMenuWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Back on the menu after studying, resetting or changing the aircraft (the first count
    // comes with the first paint).
    if (menuReady_ && dueCountAsked_)
        RefreshDueLine();
    if (quiet_)
        return;
    if (!firstActivationDone_ && menuReady_) {
        firstActivationDone_ = true;
        // A self-update restarted the program and asks to go on with the data updates.
        if (context_.settings.get(kApp, QStringLiteral("CurrentRun"), QStringLiteral("GoToUpdate"),
                                  QStringLiteral("NO")) == QLatin1String("YES")) {
            context_.settings.put(kApp, QStringLiteral("CurrentRun"), QStringLiteral("GoToUpdate"),
                                  QStringLiteral("NO"));
            QTimer::singleShot(0, this, [this] {
                if (screenHooks().openUpdates)
                    screenHooks().openUpdates(this, true);
            });
        }
    }
    changeGroupButton->raise();
}

void MainMenuWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        context_.settings.put(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup"),
                              QString::number(context_.groups.catalog.CurrentGroupIndex));
        context_.groups.close();
        if (context_.sessions.SessionIsOpen())
            context_.sessions.CloseSession();
        uiTimer_->stop();
        context_.settings.sync();
    }
    event->accept();
}

} // namespace wn
