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

frmStandardDialog::frmStandardDialog(const QString& message, const QString& captions, const QString& separator,
                                     QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmStandardDialog"));
    setWindowTitle(QStringLiteral("Wingnote"));
    setModal(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(9.75);
    setFont(font);
    setStyleSheet(QStringLiteral("#frmStandardDialog { background: #f4f7fb; border: 1px solid #0b3d91; }"
                                 "QPushButton { background: #ffffff; border: 1px solid #7f9cc9; border-radius: 4px; }"
                                 "QPushButton:hover, QPushButton:focus { background: #e3eefc; border-color: #0b3d91; }"));

    imgFormHeader = new QLabel(QStringLiteral("  Wingnote"), this);
    imgFormHeader->setObjectName(QStringLiteral("imgFormHeader"));
    imgFormHeader->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0b3d91, stop:1 #3f7fd0);"
        "color: white; font-weight: bold;"));
    imgFormHeader->setCursor(Qt::SizeAllCursor);
    imgFormHeader->installEventFilter(this);

    imgFormCloseButton = new QToolButton(this);
    imgFormCloseButton->setObjectName(QStringLiteral("imgFormCloseButton"));
    imgFormCloseButton->setText(QStringLiteral("✕"));
    imgFormCloseButton->setToolTip(QStringLiteral("Close"));
    imgFormCloseButton->setAccessibleName(QStringLiteral("Close"));
    imgFormCloseButton->setAutoRaise(true);
    imgFormCloseButton->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; font-weight: bold; }"
                                                     "QToolButton:hover { background: #c0392b; }"));
    connect(imgFormCloseButton, &QToolButton::clicked, this, [this] { reject(); });

    lblMessage = new QLabel(message, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->adjustSize();
    lblMessage->move(kMargin, kHeaderHeight + kMargin);

    const QFontMetrics metrics(font);
    int left = kMargin;
    const int top = lblMessage->geometry().bottom() + 1 + kMargin;
    const QStringList parts = captions.split(separator);
    for (int i = 0; i < parts.size(); ++i) {
        const QString padded = QStringLiteral("   ") + parts.at(i) + QStringLiteral("   ");
        auto* button = new QPushButton(padded, this);
        button->setObjectName(QStringLiteral("cmdChoice_%1").arg(i));
        button->setAccessibleName(parts.at(i).trimmed());
        button->setGeometry(left, top, metrics.horizontalAdvance(padded) + kMargin, kButtonHeight);
        connect(button, &QPushButton::clicked, this, [this, i] {
            result_ = i;
            accept();
        });
        cmdChoice << button;
        left = button->geometry().right() + 1 + kSpacing;
    }
    if (!cmdChoice.isEmpty())
        cmdChoice.first()->setDefault(true);

    const int contentRight = std::max(lblMessage->geometry().right() + 1, left);
    const int bottom = cmdChoice.isEmpty() ? top : cmdChoice.last()->geometry().bottom() + 1;
    setFixedSize(kMargin + contentRight, bottom + kBottom);
    imgFormHeader->setGeometry(0, 0, width(), kHeaderHeight);
    imgFormCloseButton->setGeometry(width() - kHeaderHeight - 2, 0, kHeaderHeight, kHeaderHeight);
    CenterForm(this);
    result_ = -1;
}

bool frmStandardDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != imgFormHeader)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (!dragging_ && mouse->button() == Qt::LeftButton) {
            dragging_ = true;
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
    frmStandardDialog dialog(message, captions, separator, owner);
    dialog.exec();
    return dialog.dialogResult();
}

} // namespace wn
