#pragma once
#include "update/group_updates.h"
#include "update/progress_display.h"
#include "update/update_context.h"
#include "update/update_host.h"
#include "update/widget_progress_display.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolButton;
class QWidget;

namespace wn {

// "Program Updates": every group of the catalog with its install, update and select
// actions, the run over the ticked groups, the program's own update link and the
// progress of a running transfer. While an operation runs, everything that would start
// another is disabled; closing the screen ends the operation.
class UpdatesWindow : public QDialog, public UpdateHost
{
    Q_OBJECT
public:
    explicit UpdatesWindow(const UpdateContext& context, QWidget* owner = nullptr);
    ~UpdatesWindow() override;

    // The screen's side of the update operations.
    ProgressDisplay* progressDisplay() override { return &progress_; }
    bool isRowTicked(int row) const override;
    void BeginBusy() override;
    void EndBusy() override;
    void RefreshGroups() override;
    void showRowInstalled(int row) override;
    void showRowUpToDate(int row) override;
    bool askYesNo(const QString& text) override;
    void inform(const QString& text) override;
    void warn(const QString& text) override;
    bool startAndQuit(const QString& program, const QStringList& arguments) override;

    void ShowList(bool isRefresh);
    void SetButtons();
    bool isIdle() const { return !operations_.isBusy(); }
    UpdateOperations& operations() { return operations_; }
    int selectedRow() const { return selectedRow_; }

    // The controls of catalog row i (null before the row was first shown).
    QCheckBox* groupCheck(int i) const;
    QPushButton* groupButton(int i) const;
    QToolButton* installedButton(int i) const;
    QToolButton* upToDateButton(int i) const;
    // "imgInstall", "imgCheckUpdates", "imgSelect" or "" for the row's action pictures.
    QString actionTag(const QToolButton* image) const;

    QCheckBox* tickAllCheck = nullptr;
    QToolButton* updateTickedButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* cancelLink = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* programUpdateLink = nullptr;
    // Shown when the update server is reached over plain http.
    QLabel* notPrivateLabel = nullptr;
    QToolButton* connectionHelpButton = nullptr;
    QToolButton* backButton = nullptr;

public slots:
    void updateTickedClicked();
    void programUpdateClicked();
    void cancelClicked();
    void backClicked();
    void HandleRowAction(QToolButton* image);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct RowControls
    {
        QWidget* line = nullptr;
        QCheckBox* check = nullptr;
        QPushButton* name = nullptr;
        QToolButton* installed = nullptr;
        QToolButton* upToDate = nullptr;
    };

    void buildWindow();
    void showBusy(bool busy);
    RowControls& rowControls(int i);
    void setAction(QToolButton* image, const QString& tag, const QString& groupName);
    void SyncHeaderCheck(int i);
    void headerClicked();
    void rowChecked(int i);
    void SelectGroup(bool makeCurrent);
    int rowOf(const QToolButton* image) const;

    std::array<QLabel*, 4> headerLabels{};
    QScrollArea* groupScrollArea = nullptr;
    QWidget* groupList = nullptr;
    QScrollBar* groupScrollBar = nullptr;
    std::vector<RowControls> rows_;
    UpdateContext context_;
    UpdateOperations operations_;
    WidgetProgressDisplay progress_{nullptr, nullptr};
    int selectedRow_ = 0;
    bool loaded_ = false;
};

} // namespace wn
