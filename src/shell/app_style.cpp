#include "shell/app_style.h"

#include "shell/shell_resources.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPalette>
#include <QStyle>
#include <QStyleHints>

namespace wn {

namespace {

QString Resource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// What the platform says about the desktop: 0 nothing, 1 light, 2 dark.
int DesktopHint()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return int(QGuiApplication::styleHints()->colorScheme());
#else
    return 0;
#endif
}

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x20, 0x26, 0x2e), base(0x16, 0x1b, 0x22), text(0xe6, 0xed, 0xf3);
    const QColor disabled(0x7d, 0x86, 0x90);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x2b, 0x33, 0x3d));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x9a, 0x90));
    p.setColor(QPalette::Link, QColor(0x7c, 0xc4, 0xff));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb5));
    p.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

QString ApplicationStyleSheet(ColorScheme scheme)
{
    EnsureShellResources();
    // The main menu's text links take its link colour, which the scheme decides: underlined
    // words with no frame, orange under the mouse and with the focus.
    const auto linkRules = [](ColorScheme linkScheme) {
        return QStringLiteral("\nQPushButton[link=\"true\"] { color: %1; background: transparent; "
                              "text-decoration: underline; border: none; padding: 2px 6px; }\n"
                              "QPushButton[link=\"true\"]:hover, QPushButton[link=\"true\"]:focus { color: #ff8000; "
                              "border: none; }\n")
            .arg(MainMenuColoursFor(linkScheme).link.name());
    };
    QString sheet = Resource(QStringLiteral(":/shell/wingnote.qss")) + linkRules(ColorScheme::Light);
    if (scheme == ColorScheme::Dark)
        sheet += QLatin1Char('\n') + Resource(QStringLiteral(":/shell/wingnote-dark.qss")) + linkRules(ColorScheme::Dark);
    return sheet;
}

void UseApplicationStyleSheet(ColorScheme scheme)
{
    qApp->setStyleSheet(ApplicationStyleSheet(scheme));
}

ColorScheme ApplyViewChoice(ViewChoice choice)
{
    // Back to the desktop's palette first: it is what System means, and the only way to
    // learn the desktop's scheme once the program has set a palette of its own.
    QApplication::setPalette(QPalette());
    const ColorScheme desktop = DesktopScheme(DesktopHint(), QApplication::palette().color(QPalette::Window));
    const ColorScheme scheme = EffectiveScheme(choice, desktop);
    if (scheme != desktop)
        QApplication::setPalette(scheme == ColorScheme::Dark ? DarkPalette() : QApplication::style()->standardPalette());
    UseApplicationStyleSheet(scheme);
    return scheme;
}

ColorScheme CurrentColorScheme()
{
    return DesktopScheme(0, QApplication::palette().color(QPalette::Window));
}

MainMenuColours MainMenuColoursFor(ColorScheme scheme)
{
    if (scheme == ColorScheme::Dark)
        return {true, QColor(0x0d, 0x15, 0x22), QColor(0x16, 0x21, 0x30), QColor(0x0a, 0x1f, 0x45),
                QColor(0x12, 0x32, 0x66), QColor(0xe6, 0xed, 0xf3), QColor(0x9c, 0xc3, 0xff)};
    // The light sky is palest at the bottom left, where the text stands: #e9f2fb.
    return {false, QColor(0xe9, 0xf2, 0xfb), QColor(0xe9, 0xf2, 0xfb), QColor(0x0b, 0x3d, 0x91),
            QColor(0x1d, 0x5f, 0xb4), QColor(0x0b, 0x2a, 0x5c), QColor(0x0b, 0x3d, 0x91)};
}

void PrepareTextDrawing()
{
    QFontDatabase::families();
    QFontMetricsF(QGuiApplication::font()).height();
}

} // namespace wn
