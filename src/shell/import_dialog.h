#pragma once
#include "cards/card_import.h"

#include <QDialog>
#include <QPointer>

#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace wn {

class ImportJob;

// The user's own groups a dialog may offer: name and file.
struct PersonalGroupFile
{
    QString name;
    QString path;
};
// The personal groups among the .dat files of dataFolder, by name.
std::vector<PersonalGroupFile> PersonalGroupFiles(const QString& dataFolder);

// "Import cards…": shows what the file holds (format, the first rows as cards), lets the
// user map the columns and pick the group, then imports on a worker thread with a progress
// bar. Everything or nothing is imported; the report stays in the dialog.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    ImportDialog(QString dataFolder, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // Reads the file and shows its preview; false (the reason shown) when it cannot be used.
    bool openFile(const QString& path);
    // Starts the import with the current choices.
    void startImport();

    ImportColumns columns() const;
    void setColumns(const ImportColumns& columns);
    QString reportText() const;
    QTableWidget* preview() const { return preview_; }
    QProgressBar* progressBar() const { return progress_; }
    QLineEdit* groupNameEdit() const { return groupName_; }
    QComboBox* targetBox() const { return target_; }

signals:
    // The import finished; groupPath is the file it went into ("" when nothing was imported).
    void importFinished(bool ok, const QString& groupPath);

private:
    void refreshPreview();
    void setBusy(bool busy);

    QString dataFolder_;
    ImportSource source_;
    bool haveSource_ = false;
    QLabel* file_ = nullptr;
    QLabel* format_ = nullptr;
    QComboBox* target_ = nullptr;
    QLineEdit* groupName_ = nullptr;
    QCheckBox* headerRow_ = nullptr;
    std::array<QComboBox*, 4> columnBoxes_{}; // question, answer, chapter, difficulty
    QTableWidget* preview_ = nullptr;
    QLabel* summary_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* report_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* close_ = nullptr;
    QPointer<ImportJob> job_;
};

} // namespace wn
