#include "pages/help_browser_window.h"

#include "content/generated_files.h"
#include "content/site.h"
#include "pages/help_page.h"
#include "pages/page_files.h"
#include "pages/page_scheme.h"
#include "shell/error_report.h"
#include "shell/main_menu_items.h"
#include "shell/shell_resources.h"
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
constexpr int kFrame = TwipsToPixels(100);
}

QString frmOneWebBrowser::TitleFor(int menuIndex)
{
    QString title = menuIndex >= 0 ? MainMenuItemCaption(menuIndex) : QStringLiteral("Update Help");
    title.remove(QLatin1Char('&'));
    return title;
}

frmOneWebBrowser::frmOneWebBrowser(const QString& tempFolder, int menuIndex, const QString& pageKey,
                                   QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
{
    EnsureShellResources();
    setObjectName(QStringLiteral("frmOneWebBrowser"));
    picOuter = new QWidget(this);
    picOuter->setObjectName(QStringLiteral("picOuter"));
    imginner = new QLabel(picOuter);
    imginner->setObjectName(QStringLiteral("imginner"));
    imginner->setScaledContents(true);
    WebBrowser1 = new QWebEngineView(picOuter);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto* page = new HelpPage(WebBrowser1);
    // Downloaded pages run no script and read no file.
    SecurePage(page, false, tempFolder);
    WebBrowser1->setPage(page);
    WebBrowser1->setAccessibleName(QStringLiteral("Help page"));
    cmdClose = new QPushButton(QStringLiteral("Close"), picOuter);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // Ctrl+W as in a browser; Esc is the dialog's own, and both are also caught inside the
    // page, which would otherwise keep them.
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::reject);
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (QWidget* proxy = WebBrowser1->focusProxy())
            proxy->installEventFilter(this);
    });

    int line = 10;
    RunGuarded(this, QStringLiteral("Form_Load"), objectName(), line, [&] {
        WebBrowser1->setUrl(QUrl(QStringLiteral("about:blank")));
        line = 20;
        setWindowTitle(QStringLiteral("Wingnote - ") + TitleFor(menuIndex) + QStringLiteral(" - ") + MakerSiteName());
        line = 30;
        resize(860, 640);
        setMinimumSize(2 * kFrame + 40, 2 * kFrame + 40);
        CenterForm(this);
        QPixmap background(BackgroundImageFileName(tempFolder));
        if (background.isNull())
            background.load(QStringLiteral(":/shell/pictures/sky.svg"));
        imginner->setPixmap(background);
        line = 40;
        if (menuIndex >= 0) {
            if (pageKey == QLatin1String("HOWTOUSE"))
                shownFile_ = ResolvePage(tempFolder, StaticPage::HowToUse);
        } else {
            shownFile_ = ResolvePage(tempFolder, StaticPage::UpdateHelp);
        }
        if (!shownFile_.isEmpty())
            WebBrowser1->setUrl(PageUrl(shownFile_, tempFolder));
    });
}

void frmOneWebBrowser::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    picOuter->setGeometry(rect());
    imginner->setGeometry(picOuter->rect());
    const QSize button = cmdClose->sizeHint();
    const int w = picOuter->width() - 2 * kFrame;
    const int h = picOuter->height() - 3 * kFrame - button.height();
    if (w > 0 && h > 0) // a window made too small keeps the browser as it was
        WebBrowser1->setGeometry(kFrame, kFrame, w, h);
    cmdClose->setGeometry(picOuter->width() - kFrame - button.width(), picOuter->height() - kFrame - button.height(),
                          button.width(), button.height());
}

bool frmOneWebBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == WebBrowser1->focusProxy() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Close)) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenBrowserWindow(const QString& tempFolder, QWidget* owner, int menuIndex, const QString& pageKey)
{
    frmOneWebBrowser window(tempFolder, menuIndex, pageKey, owner);
    window.exec();
}

} // namespace wn
