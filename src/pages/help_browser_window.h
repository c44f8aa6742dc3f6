#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QWebEngineView;

namespace wn {

class SettingsStore;

// A window with one browser that shows one of the static pages.
class HelpBrowserWindow final : public QDialog
{
    Q_OBJECT
public:
    // menuIndex: the main-menu item that opened the window, or -1 for the update help.
    // tempFolder: where the pages and the background lie.
    HelpBrowserWindow(const QString& tempFolder, int menuIndex, const QString& pageKey,
                      QWidget* owner = nullptr);

    QString shownFile() const { return shownFile_; }
    QWebEngineView* browser() const { return pageView; }

    static QString TitleFor(int menuIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* frameWidget = nullptr;
    QLabel* backgroundLabel = nullptr;
    QWebEngineView* pageView = nullptr;
    QPushButton* closeButton = nullptr;
    QString shownFile_;
};

// With `settings`, the window keeps its size and place from one opening to the next.
void OpenBrowserWindow(const QString& tempFolder, QWidget* owner, int menuIndex, const QString& pageKey,
                       SettingsStore* settings = nullptr);

} // namespace wn
