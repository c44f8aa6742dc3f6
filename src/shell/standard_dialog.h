#pragma once
#include <QDialog>
#include <QList>
#include <QPoint>

class QLabel;
class QPushButton;
class QToolButton;

namespace wn {

// The program's own message box: a draggable picture header, a close button, one message
// and a row of buttons whose captions come from one text.
class StandardDialog final : public QDialog
{
    Q_OBJECT
public:
    StandardDialog(const QString& message, const QString& captions, const QString& separator,
                   QWidget* owner = nullptr);

    // Index of the pressed button, -1 when closed otherwise.
    int dialogResult() const { return result_; }
    const QList<QPushButton*>& buttons() const { return choiceButtons; }
    QToolButton* closeButton() const { return headerCloseButton; }
    QLabel* messageLabel() const { return messageTextLabel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* headerLabel = nullptr;
    QToolButton* headerCloseButton = nullptr;
    QLabel* messageTextLabel = nullptr;
    QList<QPushButton*> choiceButtons;
    int result_ = -1;
    bool dragging_ = false;
    QPoint dragStart_;
};

// Shows a fresh dialog modally; returns the 0-based index of the pressed button, or -1
// when the dialog was closed with its close button (or Escape).
int ShowStandardDialog(const QString& message, const QString& captions, const QString& separator,
                       QWidget* owner = nullptr);

} // namespace wn
