#pragma once
#include "store/database.h"

#include <QWidget>

class QLabel;

namespace wn {

class frmStartup;

// The program's home window; closing it ends the program.
class frmMainMenu final : public QWidget
{
    Q_OBJECT
public:
    explicit frmMainMenu(QWidget* parent = nullptr);

    // The loading steps of the start-up, reporting progress on the splash window. False when
    // no test group is installed (the message was shown; the program ends).
    bool Load(frmStartup* progress);

    QLabel* topLeftImage() const { return imgTopLeft; }
    QLabel* yearImage() const { return imgYearImage; }
    bool isReady() const { return menuReady_; }

    static QString Caption();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setPercent(frmStartup* progress, int percent);
    void writeGeneratedPictures();

    QLabel* imgGeneralBackground = nullptr;
    QLabel* imgTopLeft = nullptr;
    QLabel* imgYearImage = nullptr;
    DatabasePtr testDatabase_;
    bool menuReady_ = false;
    bool closed_ = false;
};

} // namespace wn
