/*
 * Keeps a window's size and place in the settings across runs, and fits a requested size to its
 * screen. RememberGeometry hangs a GeometryKeeper on the window as its child, so the keeper lives
 * and dies with the window. The keeper watches only that window's show and hide events: it reads
 * the stored Base64 geometry once, at the first show, and writes it at every later hide.
 */
#include "shell/window_geometry.h"

#include "util/settings_store.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wn {

namespace {

const QString kApplication = QStringLiteral("Wingnote");
const QString kSection = QStringLiteral("Windows");

class GeometryKeeper final : public QObject
{
public:
    GeometryKeeper(QWidget* window, SettingsStore& settings, const QString& name)
        : QObject(window), window_(window), settings_(settings), name_(name)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        // Only the first show restores; a hide that comes before any show writes nothing, so a
        // window never shown cannot overwrite the stored place.
        if (event->type() == QEvent::Show && !restored_) {
            restored_ = true;
            const QByteArray stored =
                QByteArray::fromBase64(settings_.get(kApplication, kSection, name_).toLatin1());
            if (!stored.isEmpty())
                window_->restoreGeometry(stored);
        } else if (event->type() == QEvent::Hide && restored_) {
            settings_.put(kApplication, kSection, name_, QString::fromLatin1(window_->saveGeometry().toBase64()));
        }
        return false;
    }

private:
    QWidget* window_;
    SettingsStore& settings_;
    QString name_;
    bool restored_ = false;
};

} // namespace

void RememberGeometry(QWidget* window, SettingsStore& settings, const QString& name)
{
    new GeometryKeeper(window, settings, name);
}

void ResizeWithinScreen(QWidget* window, QSize preferred)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // What the screen offers less the room of a title bar and the window's borders.
    if (screen)
        preferred = preferred.boundedTo(screen->availableGeometry().size() - (kSmallestScreen - kWindowRoom));
    window->resize(preferred);
}

} // namespace wn
