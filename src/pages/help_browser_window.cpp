/*
 * Shows one static page in a browser view over a stretched background picture, with a Close
 * button. The page is chosen from the menu index: HOWTOUSE for a main-menu item, the update help
 * for -1. The constructor builds the widgets, then runs the loading steps under RunGuarded, with a
 * step number naming how far it got. resizeEvent lays everything out by hand inside a kFrame
 * border, and eventFilter closes the window on Esc or Ctrl+W typed in the page. OpenBrowserWindow
 * shows the window modally and remembers its geometry when given settings.
 */
#include "pages/help_browser_window.h"

#include "content/generated_files.h"
#include "content/site.h"
#include "pages/help_page.h"
#include "pages/page_files.h"
#include "pages/page_scheme.h"
#include "shell/app_style.h"
#include "shell/error_report.h"
#include "shell/main_menu_items.h"
#include "shell/shell_resources.h"
#include "shell/window_geometry.h"
#include "shell/window_routines.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineView>

namespace wn {

namespace {
// The form name in the error report's text, as the first release showed it.
const QString kForm = QStringLiteral("frmOneWebBrowser");
constexpr int kFrame = TwipsToPixels(100);
}

QString HelpBrowserWindow::TitleFor(int menuIndex)
{
    // Accelerator marks go, so "&Help" becomes "Help".
    QString title = menuIndex >= 0 ? MainMenuItemCaption(menuIndex) : QStringLiteral("Update Help");
    title.remove(QLatin1Char('&'));
    return title;
}

HelpBrowserWindow::HelpBrowserWindow(const QString& tempFolder, int menuIndex, const QString& pageKey,
                                     QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("HelpBrowserWindow"));
    frameWidget = new QWidget(this);
    frameWidget->setObjectName(QStringLiteral("frameWidget"));
    backgroundLabel = new QLabel(frameWidget);
    backgroundLabel->setObjectName(QStringLiteral("backgroundLabel"));
    backgroundLabel->setScaledContents(true);
    pageView = new QWebEngineView(frameWidget);
    pageView->setObjectName(QStringLiteral("pageView"));
    // The page is parented to the view, so it is deleted along with it.
    auto* page = new HelpPage(pageView);
    // Downloaded pages run no script and read no file.
    SecurePage(page, false, tempFolder);
    pageView->setPage(page);
    pageView->setAccessibleName(QStringLiteral("Help page"));
    closeButton = new QPushButton(QStringLiteral("Close"), frameWidget);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+W as in a browser; Esc is the dialog's own, and both are also caught inside the
    // page, which would otherwise keep them.
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::reject);
    // The view's focus proxy is there once a page has loaded. Installing the same filter again on
    // later loads does not add a second copy in Qt.
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (QWidget* proxy = pageView->focusProxy()) proxy->installEventFilter(this);
    });

    // Passed by reference so an error report names the last step reached: 10 blank page, 20 title,
    // 30 size and background, 40 page choice.
    int line = 10;
    RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        pageView->setUrl(QUrl(QStringLiteral("about:blank")));
        line = 20;
        setWindowTitle(QStringLiteral("Wingnote - ") + TitleFor(menuIndex) + QStringLiteral(" - ") + MakerSiteName());
        line = 30;
        ResizeWithinScreen(this, QSize(860, 640));
        // Room for a few lines of the page and the Close button below it.
        setMinimumSize(320, 3 * kFrame + closeButton->sizeHint().height() + 120);
        CenterForm(this);
        QPixmap background(BackgroundImageFileName(tempFolder));
        // Without a background file in tempFolder, the built-in sky picture is used.
        if (background.isNull())
            background.load(QStringLiteral(":/shell/pictures/sky.svg"));
        backgroundLabel->setPixmap(background);
        line = 40;
        if (menuIndex >= 0) {
            // Any other menu key leaves shownFile_ empty and the view on about:blank.
            if (pageKey == QLatin1String("HOWTOUSE"))
                shownFile_ = ResolvePage(tempFolder, StaticPage::HowToUse);
        } else {
            shownFile_ = ResolvePage(tempFolder, StaticPage::UpdateHelp);
        }
        // In the dark scheme the page comes as a dark copy, on a dark ground from the start.
        const ColorScheme scheme = CurrentColorScheme();
        page->setBackgroundColor(PageColoursFor(scheme).pageBackground);
        // The page file is picked for the scheme, and its URL is made relative to tempFolder.
        if (!shownFile_.isEmpty()) pageView->setUrl(PageUrl(PageFileForScheme(shownFile_, scheme), tempFolder));
    });
}

void HelpBrowserWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    frameWidget->setGeometry(rect());
    backgroundLabel->setGeometry(frameWidget->rect());
    const QSize button = closeButton->sizeHint();
    const int w = frameWidget->width() - 2 * kFrame;
    // Three borders: above the page, between the page and the button, and below the button.
    const int h = frameWidget->height() - 3 * kFrame - button.height();
    if (w > 0 && h > 0) // a window made too small keeps the browser as it was
        pageView->setGeometry(kFrame, kFrame, w, h);
    // The button keeps its preferred size in the bottom-right corner, inside the border.
    closeButton->setGeometry(frameWidget->width() - kFrame - button.width(),
                             frameWidget->height() - kFrame - button.height(), button.width(),
                             button.height());
}

bool HelpBrowserWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageView->focusProxy() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the key from the page.
        if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Close)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenBrowserWindow(const QString& tempFolder, QWidget* owner, int menuIndex, const QString& pageKey,
                       SettingsStore* settings)
{
    // Lives on the stack; exec blocks until the window closes, and the geometry is hooked up
    // before it is shown.
    HelpBrowserWindow window(tempFolder, menuIndex, pageKey, owner);
    if (settings)
        RememberGeometry(&window, *settings, QStringLiteral("Help"));
    window.exec();
}

} // namespace wn
