#pragma once
#include "store/progress_figures.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class QThread;

namespace wn {

struct AppContext;

// What the progress screen shows: one test of one group, with the group's history.
struct ProgressContext
{
    QString groupFile;
    QString groupName;
    qint64 testId = 0;
    ReviewTarget history;
    qint64 today = 0; // a Julian day; 0: the local today
};

// "My Progress": per chapter the cards by their state as one stacked bar, the readiness
// figure, the multiple-choice score, the cards studied on each of the last 30 days; the
// table goes out as CSV, and the group's progress can be reset.
class ProgressWindow final : public QDialog
{
    Q_OBJECT
public:
    // Empty until reload() or reloadInBackground().
    explicit ProgressWindow(ProgressContext context, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Reads the figures again; false (with the reason shown in the window) when the group
    // file could not be read.
    bool reload();
    // The same on a worker thread: the window shows at once, the figures follow (loaded()).
    void reloadInBackground();
    bool isLoading() const { return worker_ != nullptr; }

    // The figures of a context, read on the calling thread with connections of its own.
    static Result<ProgressFigures> Compute(const ProgressContext& context);
    const ProgressFigures& figures() const { return figures_; }
    QString problemText() const;

    // The buttons' work without their dialogs.
    Status exportTo(const QString& path) const;
    Result<ResetCounts> resetProgress();
    static QString ResetReport(const QString& groupName, const ResetCounts& counts);

    QPushButton* exportButton() const { return cmdExport_; }
    QPushButton* resetButton() const { return cmdReset_; }

signals:
    void loaded();

private:
    bool present(Result<ProgressFigures> computed);
    void exportClicked();
    void resetClicked();

    ProgressContext context_;
    QThread* worker_ = nullptr;
    ProgressFigures figures_;
    QLabel* lblTitle_ = nullptr;
    QLabel* lblSummary_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QWidget* readiness_ = nullptr;
    QWidget* chapters_ = nullptr;
    QWidget* daily_ = nullptr;
    QScrollArea* chapterScroll_ = nullptr;
    QPushButton* cmdExport_ = nullptr;
    QPushButton* cmdReset_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

// Opens the progress screen for the current group and the test the settings screen would
// show, modal over owner.
void OpenProgress(AppContext& app, QWidget* owner);

} // namespace wn
