/*
 * Implements a frameless modal message box with a draggable header, a close button and a row of
 * choice buttons. The constructor lays everything out by hand from fixed margins, sizes the dialog
 * to fit and centres it. The header's event filter moves the window while the left button is held.
 * ShowStandardDialog runs the dialog with exec and returns the index of the chosen button, or -1
 * when it was closed without a choice.
 */
#include "shell/standard_dialog.h"

#include "shell/window_routines.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace wn {

namespace {
constexpr int kMargin = TwipsToPixels(240);
constexpr int kSpacing = TwipsToPixels(60);
constexpr int kBottom = TwipsToPixels(120);
constexpr int kHeaderHeight = 26;
constexpr int kButtonHeight = 26;
} // namespace

StandardDialog::StandardDialog(const QString& message, const QString& captions, const QString& separator,
                               QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("StandardDialog"));
    setWindowTitle(QStringLiteral("Wingnote"));
    setModal(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
    setStyleSheet(QStringLiteral(
        "#StandardDialog { background: #f4f7fb; border: 1px solid #0b3d91; }"
        "QPushButton { background: #ffffff; border: 1px solid #7f9cc9; border-radius: 4px; }"
        "QPushButton:hover, QPushButton:focus { background: #e3eefc; border-color: #0b3d91; }"));

    headerLabel = new QLabel(QStringLiteral("  Wingnote"), this);
    headerLabel->setObjectName(QStringLiteral("headerLabel"));
    headerLabel->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0b3d91, stop:1 #3f7fd0);"
                       "color: white; font-weight: bold;"));
    headerLabel->setCursor(Qt::SizeAllCursor);
    // The filter below turns presses on the header into window drags, standing in for the missing
    // title bar.
    headerLabel->installEventFilter(this);

    headerCloseButton = new QToolButton(this);
    headerCloseButton->setObjectName(QStringLiteral("headerCloseButton"));
    headerCloseButton->setText(QStringLiteral("✕"));
    headerCloseButton->setToolTip(QStringLiteral("Close"));
    headerCloseButton->setAccessibleName(QStringLiteral("Close"));
    headerCloseButton->setAutoRaise(true);
    headerCloseButton->setStyleSheet(
        QStringLiteral("QToolButton { color: white; border: none; font-weight: bold; }"
                       "QToolButton:hover { background: #c0392b; }"));
    // Closing by the header button rejects the dialog, so result_ stays -1.
    connect(headerCloseButton, &QToolButton::clicked, this, [this] { reject(); });

    messageTextLabel = new QLabel(message, this);
    messageTextLabel->setObjectName(QStringLiteral("messageTextLabel"));
    messageTextLabel->setTextFormat(Qt::PlainText);
    messageTextLabel->adjustSize();
    messageTextLabel->move(kMargin, kHeaderHeight + kMargin);

    const QFontMetrics metrics(font);
    int left = kMargin;
    const int top = messageTextLabel->geometry().bottom() + 1 + kMargin;
    const QStringList parts = captions.split(separator);
    for (int i = 0; i < parts.size(); ++i) {
        const QString padded = QStringLiteral("   ") + parts.at(i) + QStringLiteral("   ");
        auto* button = new QPushButton(padded, this);
        button->setObjectName(QStringLiteral("choiceButton_%1").arg(i));
        button->setAccessibleName(parts.at(i).trimmed());
        // The width is the padded text's advance plus one margin. For example, text 80 pixels wide
        // gives a button 80 + kMargin wide, and the next button starts kSpacing past its right
        // edge.
        button->setGeometry(left, top, metrics.horizontalAdvance(padded) + kMargin, kButtonHeight);
        // Each button records its own index before accepting, and ShowStandardDialog returns that
        // index.
        connect(button, &QPushButton::clicked, this, [this, i] {
            result_ = i;
            accept();
        });
        choiceButtons << button;
        left = button->geometry().right() + 1 + kSpacing;
    }
    // The first button is the default, so Enter picks choice 0.
    if (!choiceButtons.isEmpty()) choiceButtons.first()->setDefault(true);

    // left already includes kSpacing after the last button. The right margin is therefore kMargin
    // plus that spacing when the buttons are wider than the message, and kMargin alone otherwise.
    const int contentRight = std::max(messageTextLabel->geometry().right() + 1, left);
    const int bottom = choiceButtons.isEmpty() ? top : choiceButtons.last()->geometry().bottom() + 1;
    setFixedSize(kMargin + contentRight, bottom + kBottom);
    headerLabel->setGeometry(0, 0, width(), kHeaderHeight);
    headerCloseButton->setGeometry(width() - kHeaderHeight - 2, 0, kHeaderHeight, kHeaderHeight);
    CenterForm(this);
    // Reset after layout so that a dialog closed without a button click reports -1.
    result_ = -1;
}

bool StandardDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the header's events are handled here; the cast below is relied on only for the three
    // mouse event types.
    if (watched != headerLabel) return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!dragging_ && mouse->button() == Qt::LeftButton) {
            dragging_ = true;
            // The press point is kept in header coordinates, and each move shifts the window by
            // how far the cursor has strayed from it.
            dragStart_ = mouse->position().toPoint();
        }
        return true;
    case QEvent::MouseMove:
        if (dragging_)
            move(pos() + mouse->position().toPoint() - dragStart_);
        return true;
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

int ShowStandardDialog(const QString& message, const QString& captions, const QString& separator, QWidget* owner)
{
    StandardDialog dialog(message, captions, separator, owner);
    dialog.exec();
    return dialog.dialogResult();
}

} // namespace wn
