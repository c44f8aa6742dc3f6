#pragma once
#include <QWidget>

class QLabel;

namespace wn {

// Shown full-screen while the test groups are moved into the user's data folder.
class MaintenanceWindow final : public QWidget
{
    Q_OBJECT
public:
    explicit MaintenanceWindow(QWidget* parent = nullptr);
    QString message() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* backgroundLabel = nullptr; // background, always the window's size
    QLabel* headerLabel = nullptr;     // header, centered at the top
    QLabel* messageLabel = nullptr;
};

} // namespace wn
