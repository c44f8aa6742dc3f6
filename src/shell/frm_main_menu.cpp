/*
 * Builds the fixed-size home window and runs the start-up sequence: loading the test-group
 * catalog, choosing the current group, preparing folders and pictures, and updating the current
 * group's database. Load runs every step inside RunGuarded, setting line before each step so a
 * failure names where it stopped, and moves the splash window's progress along. Only an empty
 * catalog stops start-up; any other failure still marks the menu ready. Closing stores the current
 * group index and releases the database, once.
 */
#include "shell/frm_main_menu.h"

#include "content/generated_files.h"
#include "content/group_codes.h"
#include "content/images.h"
#include "content/main_menu_images.h"
#include "content/mark_columns.h"
#include "content/site.h"
#include "shell/error_report.h"
#include "shell/frm_startup.h"
#include "shell/user_folder.h"
#include "shell/window_routines.h"
#include "store/database_ops.h"
#include "store/run_state.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QSvgRenderer>
#include <QUrl>

namespace wn {

namespace {
const QString kApp = QStringLiteral("Wingnote");
// 9600/15 and 7050/15 give a window of 640 by 470 pixels.
constexpr int kMenuWidth = 9600 / 15;
constexpr int kMenuHeight = 7050 / 15;
} // namespace

QString frmMainMenu::Caption()
{
    QString site = QUrl(MakerSiteUrl()).host();
    if (site.startsWith(QLatin1String("www.")))
        site = site.mid(4);
    return QStringLiteral("Wingnote Aircraft Flashcards - ") + site;
}

frmMainMenu::frmMainMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMainMenu"));
    setFixedSize(kMenuWidth, kMenuHeight);
    imgGeneralBackground = new QLabel(this);
    imgGeneralBackground->setObjectName(QStringLiteral("imgGeneralBackground"));
    imgGeneralBackground->setScaledContents(true);
    imgGeneralBackground->setPixmap(QPixmap(QStringLiteral(":/shell/pictures/sky.svg")));
    imgGeneralBackground->setGeometry(rect());

    imgTopLeft = new QLabel(this);
    imgTopLeft->setObjectName(QStringLiteral("imgTopLeft"));
    imgTopLeft->setAccessibleName(QStringLiteral("Aircraft picture"));
    imgTopLeft->hide();
    imgYearImage = new QLabel(this);
    imgYearImage->setObjectName(QStringLiteral("imgYearImage"));
    imgYearImage->setAccessibleName(QStringLiteral("Edition"));
}

// progress may be null, so Load also runs without a splash window.
void frmMainMenu::setPercent(frmStartup* progress, int percent)
{
    if (progress)
        progress->SetPercent(percent);
}

bool frmMainMenu::Load(frmStartup* progress)
{
    RunState& run = runState();
    TestGroupTable& catalog = run.catalog;
    int line = 10;
    bool haveGroups = true;
    const bool loaded = RunGuarded(this, QStringLiteral("Form_Load"), objectName(), line, [&] {
        setWindowTitle(Caption());
        setPercent(progress, 5);
        line = 20;
        setPercent(progress, 10);
        catalog.GetTestGroups(folders().dataFolder, true, run.ForceStart);
        setPercent(progress, 15);
        line = 30;
        // Without groups the lambda returns normally, so RunGuarded reports success. haveGroups is
        // what makes Load return false.
        if (catalog.NoGroupKnown()) {
            haveGroups = false;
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
        // The saved choice is the CurrentGroupIndex that closeEvent writes under the same key.
        catalog.ChooseCurrentGroup(SettingsStore::get(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup")));
        catalog.CurrentGroupCode = GetGroupCode(catalog.current().GroupID.toLongLong());
        setPercent(progress, 20);
        line = 50;
        setPercent(progress, 25);
        setPercent(progress, 30);
        EnsureTempFolder();
        setPercent(progress, 35);
        setPercent(progress, 40);
        line = 60;
        CreateFolderPath(UserFolderWithSlash() + QStringLiteral("WingnoteData"));
        CenterForm(this);
        setPercent(progress, 37);
        line = 70;
        writeGeneratedPictures();
        setPercent(progress, 40);
        setPercent(progress, 42);
        line = 80;
        // The top-left picture is lowered first and the background after it, so the background
        // ends at the bottom with the picture just above it.
        imgTopLeft->move(0, 0);
        imgTopLeft->lower();
        imgGeneralBackground->lower();
        imgTopLeft->show();
        setPercent(progress, 45);
        line = 90;
        // The database is opened only to add missing fields and is released again before the
        // images are placed.
        testDatabase_ = OpenProtected(catalog.current().DatabasePath);
        setPercent(progress, 50);
        line = 100;
        if (testDatabase_ && !AddMissingFields(*testDatabase_))
            throw StepError(3001, testDatabase_->lastError());
        setPercent(progress, 60);
        setPercent(progress, 70);
        setPercent(progress, 75);
        line = 110;
        setPercent(progress, 85);
        setPercent(progress, 95);
        line = 120;
        testDatabase_.reset();
        PlaceMainMenuImages(imgYearImage, imgTopLeft);
        line = 130;
        run.SessionsAvailable = SessionTablesExist(folders().userDataPath);
    });
    if (!haveGroups)
        return false;
    if (!loaded) {
        // The design shows the report a second time, plainly, then opens the menu as far as
        // it got.
        QMessageBox::information(this, kApp, QStringLiteral("Wingnote could not finish starting up."));
    }
    menuReady_ = true;
    return true;
}

// Each SVG is drawn onto a white RGB32 image and saved as BMP. The fill is needed because a new
// QImage is not initialised and RGB32 has no alpha, so transparent areas would otherwise hold
// stray pixels.
void frmMainMenu::writeGeneratedPictures()
{
    auto render = [](const QString& resource, const QSize& size, const QString& target) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QSvgRenderer(resource).render(&painter);
        painter.end();
        image.save(target, "BMP");
    };
    render(QStringLiteral(":/shell/pictures/logo.svg"), {220, 60}, ProductLogoFileName());
    render(QStringLiteral(":/shell/pictures/maker_logo.svg"), {220, 60}, MakerLogoFileName());
    render(QStringLiteral(":/shell/pictures/sky.svg"), {800, 600}, BackgroundImageFileName());
}

// The closed_ flag makes the settings write and database release happen only once, even if several
// close events arrive; every event is accepted.
void frmMainMenu::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        SettingsStore::put(kApp, QStringLiteral("User"), QStringLiteral("CurrentGroup"),
                           QString::number(runState().catalog.CurrentGroupIndex));
        testDatabase_.reset();
        SettingsStore::syncAll();
    }
    event->accept();
}

} // namespace wn
