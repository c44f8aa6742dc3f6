#pragma once
#include <QWidget>

class QLabel;

namespace wn {

// Shown full-screen while the test groups are moved into the user's data folder.
class frmMaintenance final : public QWidget
{
    Q_OBJECT
public:
    explicit frmMaintenance(QWidget* parent = nullptr);
    QString message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Image2 = nullptr; // background, always the window's size
    QLabel* Image1 = nullptr; // header, centered at the top
    QLabel* lblMessage = nullptr;
};

} // namespace wn
