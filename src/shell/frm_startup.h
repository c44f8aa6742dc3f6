#pragma once
#include <QWidget>

class QFrame;
class QLabel;

namespace wn {

// The splash window shown while the program starts, with its progress bar.
class frmStartup final : public QWidget
{
    Q_OBJECT
public:
    explicit frmStartup(QWidget* parent = nullptr);
    void SetPercent(int percent);
    int percent() const { return percent_; }

private:
    QLabel* Picture1 = nullptr;
    QFrame* Picture2 = nullptr; // the white strip
    QFrame* Shape1 = nullptr;   // the bar
    int percent_ = 0;
};

} // namespace wn
