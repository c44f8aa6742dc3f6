#include "shell/main_menu_window.h"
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
#include "shell/standard_dialog.h"
#include "shell/user_folder.h"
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
#include <QPainter>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
constexpr int kMenuWidth = 760;
constexpr int kMenuHeight = 480;
constexpr int kColumnLeft = 478;
const QSize kItemSize(258, 62);

// Pictures of the menu items by their tag: 0 home page, 1 study, 2 update, 3 how to use.
const std::array<QString, 4> kItemIcons{
    QStringLiteral(":/shell/pictures/icon_homepage.svg"), QStringLiteral(":/shell/pictures/icon_study_plane.svg"),
    QStringLiteral(":/shell/pictures/icon_update.svg"), QStringLiteral(":/shell/pictures/icon_howto.svg")};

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

QString frmMainMenu::Caption()
{
    return QStringLiteral("Wingnote Aircraft Flashcards - ") + MakerSiteName();
}

frmMainMenu::frmMainMenu(AppContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("frmMainMenu"));
    setFixedSize(kMenuWidth, kMenuHeight);
    setWindowIcon(QIcon(QStringLiteral(":/shell/pictures/icon_study_plane.svg")));
    buildControls();
}

void frmMainMenu::buildControls()
{
    imgGeneralBackground = new QLabel(this);
    imgGeneralBackground->setObjectName(QStringLiteral("imgGeneralBackground"));
    imgGeneralBackground->setScaledContents(true);
    imgGeneralBackground->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/sky.svg")));
    imgGeneralBackground->setGeometry(rect());

    imgWingnoteMenuBarBG = new QLabel(this);
    imgWingnoteMenuBarBG->setObjectName(QStringLiteral("imgWingnoteMenuBarBG"));
    imgWingnoteMenuBarBG->setGeometry(kColumnLeft - 18, 0, kMenuWidth - kColumnLeft + 18, kMenuHeight);
    imgWingnoteMenuBarBG->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0b3d91, stop:1 #1d5fb4);"));

    imgTopLeft = new QLabel(this);
    imgTopLeft->setObjectName(QStringLiteral("imgTopLeft"));
    imgTopLeft->setAccessibleName(QStringLiteral("Aircraft picture"));
    imgTopLeft->hide();
    imgYearImage = new QLabel(this);
    imgYearImage->setObjectName(QStringLiteral("imgYearImage"));
    imgYearImage->setAccessibleName(QStringLiteral("Edition"));
    imgWhichTest = new QLabel(this);
    imgWhichTest->setObjectName(QStringLiteral("imgWhichTest"));
    imgWhichTest->hide();
    lblWhichTestGroup = new QLabel(this);
    lblWhichTestGroup->setObjectName(QStringLiteral("lblWhichTestGroup"));
    lblWhichTestGroup->hide();

    auto* welcome = new QLabel(this);
    welcome->setObjectName(QStringLiteral("lblWelcome"));
    welcome->setGeometry(24, 268, 420, 110);
    welcome->setWordWrap(true);
    welcome->setStyleSheet(QStringLiteral("color: #0b2a5c;"));
    welcome->setText(QStringLiteral("<span style='font-size:17pt; font-weight:bold'>Ready for your checkride?</span>"
                                    "<br><span style='font-size:10.5pt'>Study your aircraft's flashcards, sort "
                                    "them into Easy, Neutral and Hard, and flag the ones to ask your instructor "
                                    "about.</span>"));

    AddOwnCardsLinks(context_, this, QPoint(20, 376));

    for (int i = 0; i < 6; ++i) {
        lblMM[std::size_t(i)] = new QLabel(this);
        lblMM[std::size_t(i)]->setObjectName(QStringLiteral("lblMM_%1").arg(i));
        lblMM[std::size_t(i)]->hide();
    }
    for (int i = 0; i < 5; ++i) {
        QToolButton* item = menuButton(this, QStringLiteral("picMenuItem_%1").arg(i), QString());
        item->setIconSize(kItemSize);
        item->setGeometry(kColumnLeft, 30 + (i - 1) * 74, kItemSize.width(), kItemSize.height());
        connect(item, &QToolButton::clicked, this, [this, i] { ClickMenuItem(i); });
        picMenuItem[std::size_t(i)] = item;
    }
    // ---- progress: the fifth item and the due line -------------------------------------
    picMenuProgress = menuButton(this, QStringLiteral("picMenuProgress"), ProgressItemCaption());
    picMenuProgress->setToolTip(ProgressItemCaption());
    picMenuProgress->setIconSize(kItemSize);
    picMenuProgress->setGeometry(kColumnLeft, 30 + 4 * 74, kItemSize.width(), kItemSize.height());
    for (int over = 0; over < 2; ++over)
        picMenuProgressFaces[std::size_t(over)] = MenuItemPicture(
            QStringLiteral(":/shell/pictures/icon_progress.svg"), ProgressItemCaption(), over == 1, kItemSize);
    picMenuProgress->setIcon(picMenuProgressFaces[0]);
    connect(picMenuProgress, &QToolButton::clicked, this, [this] {
        if (screenHooks().openProgress)
            screenHooks().openProgress(this);
    });
    lblDueToday = new QLabel(this);
    lblDueToday->setObjectName(QStringLiteral("lblDueToday"));
    lblDueToday->setGeometry(24, 374, 420, 24);
    lblDueToday->setStyleSheet(QStringLiteral("color: #0b2a5c; font-size: 11pt; font-weight: bold;"));
    lblDueToday->setAccessibleName(QStringLiteral("Cards due today"));
    // ---- end progress ---------------------------------------------------------------------

    picMenuExit = menuButton(this, QStringLiteral("picMenuExit"), QStringLiteral("Exit"));
    picMenuExit->setIconSize(QSize(kItemSize.width(), 48));
    picMenuExit->setGeometry(kColumnLeft, kMenuHeight - 72, kItemSize.width(), 48);
    picMenuExitFaces[0] = MenuItemPicture(QStringLiteral(":/shell/pictures/icon_exit.svg"), QStringLiteral("Exit"),
                                          false, picMenuExit->iconSize());
    picMenuExitFaces[1] = MenuItemPicture(QStringLiteral(":/shell/pictures/icon_exit.svg"), QStringLiteral("Exit"),
                                          true, picMenuExit->iconSize());
    picMenuExit->setIcon(picMenuExitFaces[0]);
    connect(picMenuExit, &QToolButton::clicked, this, [this] { ClickMenuItem(ExitItem); });

    imgChangeItem = menuButton(this, QStringLiteral("imgChangeItem"), MainMenuItemCaption(UpdateItem));
    imgChangeItem->setIconSize(QSize(210, 40));
    imgChangeItem->setGeometry(24, 212, 210, 40);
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
    imgChangeFaces = {changeFace(false), changeFace(true)};
    imgChangeItem->setIcon(imgChangeFaces[0]);
    // Opened modally, as from the menu item: the settings screen must not be able to open a
    // group file while the updates screen merges into it.
    connect(imgChangeItem, &QToolButton::clicked, this, [this] {
        if (screenHooks().openUpdates)
            screenHooks().openUpdates(this, true);
    });

    imgLaunchOspraneWeb = menuButton(this, QStringLiteral("imgLaunchOspraneWeb"), QStringLiteral("Wingnote"));
    imgLaunchOspraneWeb->setIcon(QIcon(QStringLiteral(":/shell/pictures/logo.svg")));
    imgLaunchOspraneWeb->setIconSize(QSize(200, 55));
    imgLaunchOspraneWeb->setGeometry(24, kMenuHeight - 76, 200, 55);
    imgSiteLink = menuButton(this, QStringLiteral("imgSiteLink"), MakerSiteName());
    imgSiteLink->setIcon(QIcon(QStringLiteral(":/shell/pictures/maker_logo.svg")));
    imgSiteLink->setIconSize(QSize(200, 55));
    imgSiteLink->setGeometry(236, kMenuHeight - 76, 200, 55);
    for (QToolButton* link : {imgLaunchOspraneWeb, imgSiteLink})
        connect(link, &QToolButton::clicked, this, [] { OpenInBrowser(MakerSiteUrl()); });

    picStudyFlashCards = {
        MenuItemPicture(kItemIcons[1], MainMenuItemCaption(StudyItem), false, kItemSize),
        MenuItemPicture(kItemIcons[1], MainMenuItemCaption(StudyItem), true, kItemSize),
        MenuItemPicture(QStringLiteral(":/shell/pictures/icon_study_heli.svg"), MainMenuItemCaption(StudyItem), false,
                        kItemSize),
        MenuItemPicture(QStringLiteral(":/shell/pictures/icon_study_heli.svg"), MainMenuItemCaption(StudyItem), true,
                        kItemSize)};

    // The item pictures carry fixed captions: drawn once here, not on every menu action.
    const std::array<int, 4> itemOfTag{HomepageItem, StudyItem, UpdateItem, HowToUseItem};
    for (std::size_t tag = 0; tag < 4; ++tag) {
        const QString caption = MainMenuItemCaption(itemOfTag[tag]);
        itemPictures_[tag] = MenuItemPicture(kItemIcons[tag], caption, false, kItemSize);
        itemPicturesOver_[tag] = MenuItemPicture(kItemIcons[tag], caption, true, kItemSize);
    }

    auto* exitKey = new QShortcut(QKeySequence(QStringLiteral("Alt+E")), this);
    connect(exitKey, &QShortcut::activated, this, [this] { ClickMenuItem(ExitItem); });

    TimerUI = new QTimer(this);
    TimerUI->setInterval(100);
    connect(TimerUI, &QTimer::timeout, this, [this] {
        if (menuReady_ && !IsCursorOverWindow(this))
            ResetMenuRollovers();
    });
    TimerUI->start();
    LoadFamilySettings();
}

QString frmMainMenu::itemCaption(int index) const
{
    return lblMM[std::size_t(index)]->text();
}

void frmMainMenu::LoadFamilySettings()
{
    for (int i = 0; i < 6; ++i)
        lblMM[std::size_t(i)]->setText(MainMenuItemCaption(i));
    itemTags_ = {-1, 3, 1, 2, 0};
    picMenuItemNormal = itemPictures_;
    picMenuItemOver = itemPicturesOver_;
    for (int i = 0; i < 5; ++i) {
        QToolButton* item = picMenuItem[std::size_t(i)];
        const int tag = itemTags_[std::size_t(i)];
        item->setVisible(tag >= 0);
        item->setAccessibleName(MainMenuItemCaption(i));
        item->setToolTip(MainMenuItemCaption(i));
        if (tag >= 0)
            item->setIcon(picMenuItemNormal[std::size_t(tag)]);
    }
}

void frmMainMenu::SetTopLeftPicture()
{
    LoadFamilySettings();
    helicopterPictures_ = IsTrueText(GetTextConst(context_.groups, QStringLiteral("isHELICOPTER")));
    picMenuItemNormal[1] = picStudyFlashCards[helicopterPictures_ ? 2 : 0];
    picMenuItemOver[1] = picStudyFlashCards[helicopterPictures_ ? 3 : 1];
    if (screenHooks().writeChoiceIcons)
        screenHooks().writeChoiceIcons(context_.folders.tempFolder);
    ResetMenuRollovers();
}

void frmMainMenu::ShowCurrentGroupPictures()
{
    SetTopLeftPicture();
    placeGroupImages();
}

void frmMainMenu::placeGroupImages()
{
    PlaceMainMenuImages(context_.groups, imgYearImage, imgTopLeft);
    imgTopLeft->adjustSize();
    imgYearImage->adjustSize();
}

void frmMainMenu::showItemPicture(int index, bool over)
{
    const int tag = itemTags_[std::size_t(index)];
    QToolButton* item = picMenuItem[std::size_t(index)];
    if (tag < 0) {
        item->hide();
        return;
    }
    item->setIcon(over ? picMenuItemOver[std::size_t(tag)] : picMenuItemNormal[std::size_t(tag)]);
}

void frmMainMenu::HighlightMenuItem(int index)
{
    if (!menuReady_)
        return;
    for (int i = 0; i < 5; ++i)
        showItemPicture(i, i == index);
}

QString frmMainMenu::dueLineText() const
{
    return lblDueToday->text();
}

void frmMainMenu::RefreshDueLine()
{
    const TestGroupTable& catalog = context_.groups.catalog;
    QString line;
    if (!catalog.NoGroupKnown()) {
        const TestGroupEntry& group = catalog.current();
        if (DatabasePtr db = OpenProtected(group.DatabasePath)) {
            const Result<DueSummary> summary =
                ComputeDueSummary(*db, {context_.folders.userDataPath, group.GroupID.toLongLong()},
                                  QDate::currentDate().toJulianDay());
            if (summary)
                line = DueSummaryText(*summary);
            else
                qCWarning(lcShell, "no due line: %s", qUtf8Printable(summary.message()));
        }
    }
    lblDueToday->setText(line);
    lblDueToday->setVisible(!line.isEmpty());
}

void frmMainMenu::ResetMenuRollovers()
{
    imgChangeItem->setIcon(imgChangeFaces[0]);
    picMenuProgress->setIcon(picMenuProgressFaces[0]);
    HighlightMenuItem(-1);
    picMenuExit->setIcon(picMenuExitFaces[0]);
}

bool frmMainMenu::eventFilter(QObject* watched, QEvent* event)
{
    const bool enter = event->type() == QEvent::Enter || event->type() == QEvent::FocusIn;
    if (enter) {
        for (int i = 0; i < 5; ++i) {
            if (watched == picMenuItem[std::size_t(i)]) {
                HighlightMenuItem(i);
                picMenuExit->setIcon(picMenuExitFaces[0]);
                picMenuProgress->setIcon(picMenuProgressFaces[0]);
            }
        }
        if (watched == picMenuExit && menuReady_) {
            HighlightMenuItem(-1);
            picMenuExit->setIcon(picMenuExitFaces[1]);
        }
        if (watched == imgChangeItem)
            imgChangeItem->setIcon(imgChangeFaces[1]);
        if (watched == picMenuProgress && menuReady_) {
            HighlightMenuItem(-1);
            picMenuExit->setIcon(picMenuExitFaces[0]);
            picMenuProgress->setIcon(picMenuProgressFaces[1]);
        }
    } else if (event->type() == QEvent::Leave || event->type() == QEvent::FocusOut) {
        if (menuReady_)
            ResetMenuRollovers();
    }
    return QWidget::eventFilter(watched, event);
}

void frmMainMenu::ClickMenuItem(int index)
{
    if (clickInProgress_ || (index < ExitItem && MainMenuItemCaption(index).isEmpty()))
        return;
    clickInProgress_ = true;
    chosenItem_ = index;
    // A failing action must still clear the click guard: errors are caught and reported.
    int line = 10;
    RunGuarded(this, QStringLiteral("picMenuItem_Click"), objectName(), line, [&] {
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

void frmMainMenu::ResumeSavedSession()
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
            const int answer = ShowStandardDialog(
                QStringLiteral("Do you want to resume your saved session (") +
                    catalog.rows[std::size_t(found)].GroupName + QStringLiteral(")?"),
                QStringLiteral(" Yes | No |No and delete this saved session"), QStringLiteral("|"), this);
            if (answer == 0)
                LoadSessionGroup();
            else if (answer == 2)
                sessions.DeleteSession();
            else
                sessions.CloseSession();
        }
    }
    quiet_ = true;
    if (screenHooks().openQuizSettings)
        screenHooks().openQuizSettings(this);
}

void frmMainMenu::LoadSessionGroup()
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

void frmMainMenu::ShowGroup()
{
    lblWhichTestGroup->setText(QString());
    lblWhichTestGroup->hide();
    imgWhichTest->hide();
}

void frmMainMenu::setPercent(frmStartup* progress, int percent)
{
    if (progress)
        progress->SetPercent(percent);
}

bool frmMainMenu::Load(frmStartup* progress)
{
    RunState& run = context_.run;
    GroupFiles& groups = context_.groups;
    const TestGroupTable& catalog = groups.catalog;
    const Folders& folders = context_.folders;
    Status selected;
    int line = 10;
    bool haveGroups = true;
    const bool loaded = RunGuarded(this, QStringLiteral("Form_Load"), objectName(), line, [&] {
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
        imgTopLeft->move(0, 0);
        imgTopLeft->show();
        imgTopLeft->lower();
        imgGeneralBackground->lower();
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
        placeGroupImages();
        line = 130;
        // Saving works out of the box: the session database is made when missing (never
        // over a file that exists, readable or not).
        EnsureUserDataFile(folders.userDataPath);
        context_.sessions.setPath(folders.userDataPath);
        const QString sessionProblem = SessionFileProblem(folders.userDataPath);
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
    RefreshDueLine();
    return true;
}

void frmMainMenu::writeGeneratedPictures()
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
        QSvgRenderer(resource).render(&painter);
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

void frmMainMenu::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    // Back on the menu after studying, resetting or changing the aircraft.
    if (menuReady_)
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
    imgChangeItem->raise();
}

void frmMainMenu::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        context_.settings.put(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup"),
                              QString::number(context_.groups.catalog.CurrentGroupIndex));
        context_.groups.close();
        if (context_.sessions.SessionIsOpen())
            context_.sessions.CloseSession();
        TimerUI->stop();
        context_.settings.sync();
    }
    event->accept();
}

} // namespace wn
