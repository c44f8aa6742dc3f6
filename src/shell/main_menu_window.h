#pragma once
#include "store/app_context.h"

#include <QPixmap>
#include <QWidget>

#include <array>

class QLabel;
class QTimer;
class QToolButton;

namespace wn {

class frmStartup;

// The program's home window; closing it ends the program.
class frmMainMenu final : public QWidget
{
    Q_OBJECT
public:
    explicit frmMainMenu(AppContext& context, QWidget* parent = nullptr);

    // The loading steps of the start-up, reporting progress on the splash window. False when
    // no test group is installed (the message was shown; the program ends).
    bool Load(frmStartup* progress);

    // Clicking item i (0..4) or the exit button (5).
    void ClickMenuItem(int index);
    void SetTopLeftPicture();
    // After another group became current: its top-left, year and study pictures.
    void ShowCurrentGroupPictures();
    void LoadFamilySettings();
    void HighlightMenuItem(int index);
    void ResetMenuRollovers();

    QLabel* topLeftImage() const { return imgTopLeft; }
    QLabel* yearImage() const { return imgYearImage; }
    QToolButton* menuItem(int index) const { return picMenuItem[std::size_t(index)]; }
    QToolButton* exitButton() const { return picMenuExit; }
    // "My Progress", and the line of due and new cards under the welcome text.
    QToolButton* progressItem() const { return picMenuProgress; }
    QString dueLineText() const;
    void RefreshDueLine();
    QString itemCaption(int index) const;
    bool isReady() const { return menuReady_; }
    bool showsHelicopterStudyPicture() const { return helicopterPictures_; }
    int chosenItem() const { return chosenItem_; }

    static QString Caption();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildControls();
    void setPercent(frmStartup* progress, int percent);
    void writeGeneratedPictures();
    void ResumeSavedSession();
    void LoadSessionGroup();
    void ShowGroup();
    void placeGroupImages();
    void showItemPicture(int index, bool over);

    QLabel* imgGeneralBackground = nullptr;
    QLabel* imgWingnoteMenuBarBG = nullptr;
    QLabel* imgTopLeft = nullptr;
    QLabel* imgYearImage = nullptr;
    QLabel* imgWhichTest = nullptr;
    QLabel* lblWhichTestGroup = nullptr;
    std::array<QToolButton*, 5> picMenuItem{};
    std::array<QLabel*, 6> lblMM{};
    std::array<QPixmap, 4> picMenuItemNormal, picMenuItemOver;
    std::array<QPixmap, 4> itemPictures_, itemPicturesOver_; // drawn once; LoadFamilySettings restores them
    std::array<QPixmap, 4> picStudyFlashCards;
    QToolButton* picMenuExit = nullptr;
    QToolButton* picMenuProgress = nullptr;
    std::array<QPixmap, 2> picMenuProgressFaces;
    QLabel* lblDueToday = nullptr;
    std::array<QPixmap, 2> picMenuExitFaces;
    QToolButton* imgChangeItem = nullptr;
    std::array<QPixmap, 2> imgChangeFaces;
    QToolButton* imgSiteLink = nullptr;
    QToolButton* imgLaunchOspraneWeb = nullptr;
    QTimer* TimerUI = nullptr;

    AppContext& context_;
    std::array<int, 5> itemTags_{-1, 3, 1, 2, 0};
    int chosenItem_ = -1;
    bool clickInProgress_ = false;
    bool menuReady_ = false;
    bool quiet_ = false;
    bool firstActivationDone_ = false;
    bool helicopterPictures_ = false;
    bool closed_ = false;
};

} // namespace wn
