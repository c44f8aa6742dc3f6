#pragma once
#include "store/app_context.h"
#include "store/progress_figures.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QThread;
class QTimer;
class QToolButton;

namespace wn {

class PictureCache;
class SplashWindow;

// The program's home window; closing it ends the program.
class MainMenuWindow final : public QWidget
{
    Q_OBJECT
public:
    // pictures: where the drawn pictures are kept between starts (none: drawn each time).
    explicit MainMenuWindow(AppContext& context, QWidget* parent = nullptr, PictureCache* pictures = nullptr);
    ~MainMenuWindow() override;

    // The loading steps of the start-up, reporting progress on the splash window. False when
    // no test group is installed (the message was shown; the program ends).
    // pictures: where the group's decoded pictures are kept between starts (none: decoded).
    bool Load(SplashWindow* progress, PictureCache* pictures = nullptr);

    // Clicking item i (0..4) or the exit button (5).
    void ClickMenuItem(int index);
    void SetTopLeftPicture();
    // After another group became current: its top-left, year and study pictures.
    void ShowCurrentGroupPictures();
    void LoadFamilySettings();
    void HighlightMenuItem(int index);
    void ResetMenuRollovers();

    QLabel* topLeftImage() const { return topLeftLabel; }
    QLabel* yearImage() const { return yearLabel; }
    QToolButton* menuItem(int index) const { return menuItemButtons[std::size_t(index)]; }
    QToolButton* exitButton() const { return menuExitButton; }
    // "My Progress", and the line of due and new cards under the welcome text.
    QToolButton* progressItem() const { return progressMenuButton; }
    QString dueLineText() const;
    // Counts the due and new cards on a worker and shows the line when done (dueLineShown): the
    // count reads every card, and the menu is usable meanwhile. A request while one runs
    // counts once more after it.
    void RefreshDueLine();
    QString itemCaption(int index) const;
    bool isReady() const { return menuReady_; }
    bool showsHelicopterStudyPicture() const { return helicopterPictures_; }
    int chosenItem() const { return chosenItem_; }

    static QString Caption();

signals:
    void dueLineShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls(PictureCache* pictures);
    void showTexts();
    void setPercent(SplashWindow* progress, int percent);
    void writeGeneratedPictures();
    void ResumeSavedSession();
    void LoadSessionGroup();
    void ShowGroup();
    void placeGroupImages(PictureCache* pictures = nullptr);
    void showItemPicture(int index, bool over);
    void showDueLine(const QString& line);

    QLabel* backgroundLabel = nullptr;
    QLabel* menuBarLabel = nullptr;
    QLabel* topLeftLabel = nullptr;
    QLabel* yearLabel = nullptr;
    QLabel* groupImageLabel = nullptr;
    QLabel* groupNameLabel = nullptr;
    std::array<QToolButton*, 5> menuItemButtons{};
    std::array<QLabel*, 6> menuCaptions{};
    std::array<QPixmap, 4> menuItemFaces_, menuItemOverFaces_;
    std::array<QPixmap, 4> itemPictures_, itemPicturesOver_; // drawn once; LoadFamilySettings restores them
    std::array<QPixmap, 4> studyPictures_;
    QToolButton* menuExitButton = nullptr;
    QToolButton* progressMenuButton = nullptr;
    std::array<QPixmap, 2> progressMenuFaces;
    QLabel* dueTodayLabel = nullptr;
    std::array<QPixmap, 2> menuExitFaces_;
    QToolButton* changeGroupButton = nullptr;
    std::array<QPixmap, 2> changeGroupFaces_;
    QToolButton* siteLinkButton = nullptr;
    QToolButton* makerLogoButton = nullptr;
    QTimer* uiTimer_ = nullptr;
    std::unique_ptr<QThread> dueCounter_;
    bool dueAgain_ = false;

    AppContext& context_;
    DueSummaryCache dueSummaries_;
    std::array<int, 5> itemTags_{-1, 3, 1, 2, 0};
    int chosenItem_ = -1;
    bool clickInProgress_ = false;
    QLabel* welcomeLabel_ = nullptr;     // its title
    QLabel* welcomeTextLabel_ = nullptr; // and the sentence under it
    std::array<QPushButton*, 2> ownCardsLinks_{};
    bool textsShown_ = false;
    bool dueCountAsked_ = false;
    bool menuReady_ = false;
    bool quiet_ = false;
    bool firstActivationDone_ = false;
    bool helicopterPictures_ = false;
    bool closed_ = false;
};

} // namespace wn
