/*
 * Reads an import file, shows its format and first rows as the cards they would become, lets the
 * user map columns and choose a target group, then imports on an ImportJob and shows its report.
 * openFile fills source_ and haveSource_, then setColumns rebuilds the four column boxes and calls
 * refreshPreview, which plans the import with PlanImport and matches planned cards to records by
 * line number. startImport hands copies of source_, columns() and the target to a job held in a
 * QPointer. The job's progress and finished signals drive the bar, setBusy and the report. Until
 * openFile succeeds, refreshPreview and startImport do nothing.
 */
#include "shell/import_dialog.h"

#include "cards/card_html.h"
#include "cards/import_job.h"
#include "store/database_ops.h"
#include "store/personal_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace wn {

namespace {

// Table rows the preview shows, counting skipped rows as well as cards.
constexpr int kPreviewRows = 8;
// Sources with more records than this are planned in full only by the worker; the preview plans
// just their start.
constexpr std::size_t kWholePlanRows = 20000;

// The "Holds:" line, for example "Tab-separated text, 120 rows (converted from Latin-1)".
QString formatName(const ImportSource& source)
{
    QString kind;
    switch (source.format) {
    case ImportFormat::Kvtml:
        kind = QStringLiteral("KVTML vocabulary file");
        break;
    case ImportFormat::ExportText:
        kind = QStringLiteral("Plain-text flashcard export");
        break;
    case ImportFormat::Delimited:
        // Any separator other than a tab is first labelled comma; a ';' is then relabelled on the
        // next line.
        kind = source.separator == QLatin1Char('\t') ? QStringLiteral("Tab-separated text")
                                                     : QStringLiteral("Comma-separated text");
        if (source.separator == QLatin1Char(';'))
            kind = QStringLiteral("Semicolon-separated text");
        break;
    }
    kind += QStringLiteral(", %1 rows").arg(source.records.size());
    if (source.latin1)
        kind += QStringLiteral(" (converted from Latin-1)");
    return kind;
}

// What a card text looks like in one line of the preview.
QString previewText(const QString& html)
{
    // When CardHtmlAsPlain gives a null string, tags are stripped with a regex instead.
    const QString plain = CardHtmlAsPlain(html);
    QString text =
        plain.isNull() ? QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))) : plain;
    text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    // Text over 80 characters becomes 79 plus an ellipsis, so a cell never exceeds 80.
    return text.size() > 80 ? text.left(79) + QChar(0x2026) : text;
}

} // namespace

// Files that cannot be opened, or whose group id is not personal, are left out. Entries come in
// file-name order, and the file's base name stands in when the Groups table has no name.
std::vector<PersonalGroupFile> PersonalGroupFiles(const QString& dataFolder)
{
    std::vector<PersonalGroupFile> groups;
    const QDir dir(dataFolder);
    for (const QString& file : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        DatabasePtr db = OpenProtected(dir.filePath(file));
        if (!db)
            continue;
        const qint64 id = GroupIdOfFile(*db);
        if (!IsPersonalGroupId(id))
            continue;
        Statement name(*db, QStringLiteral("SELECT GroupName FROM Groups WHERE GroupID = ?"));
        name.bind(1, id);
        groups.push_back(
            {name.next() ? name.text(0) : QFileInfo(file).completeBaseName(), dir.filePath(file)});
    }
    return groups;
}

ImportDialog::ImportDialog(QString dataFolder, QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder))
{
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(QStringLiteral("Import cards"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    file_ = new QLabel(this);
    file_->setTextFormat(Qt::PlainText);
    format_ = new QLabel(this);
    form->addRow(QStringLiteral("File:"), file_);
    form->addRow(QStringLiteral("Holds:"), format_);

    auto* targetRow = new QHBoxLayout;
    target_ = new QComboBox(this);
    target_->setAccessibleName(QStringLiteral("Import into"));
    // The empty path marks "new group": the lambda below enables the name field only for it, and
    // startImport passes it on as groupPath.
    target_->addItem(QStringLiteral("A new group of my own"), QString());
    for (const PersonalGroupFile& group : PersonalGroupFiles(dataFolder_))
        target_->addItem(group.name, group.path);
    groupName_ = new QLineEdit(this);
    groupName_->setAccessibleName(QStringLiteral("Name of the new group"));
    groupName_->setPlaceholderText(QStringLiteral("Name of the new group"));
    targetRow->addWidget(target_, 1);
    targetRow->addWidget(groupName_, 1);
    auto* targetLabel = new QLabel(QStringLiteral("Import &into:"), this);
    targetLabel->setBuddy(target_);
    form->addRow(targetLabel, targetRow);
    connect(target_, &QComboBox::currentIndexChanged, this,
            [this] { groupName_->setEnabled(target_->currentData().toString().isEmpty()); });

    headerRow_ = new QCheckBox(QStringLiteral("The first row names the columns"), this);
    form->addRow(QString(), headerRow_);
    auto* mapping = new QHBoxLayout;
    // Box order is question, answer, chapter, difficulty, the order columns() and setColumns read.
    // The accessible name drops '&' and ':', so "C&hapter:" becomes "Chapter".
    const char* const roles[] = {"&Question:", "&Answer:", "C&hapter:", "&Difficulty:"};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromLatin1(roles[i]), this);
        auto* box = new QComboBox(this);
        box->setAccessibleName(
            QString::fromLatin1(roles[i]).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
        label->setBuddy(box);
        mapping->addWidget(label);
        mapping->addWidget(box, 1);
        columnBoxes_[std::size_t(i)] = box;
    }
    form->addRow(QStringLiteral("Columns:"), mapping);
    layout->addLayout(form);

    preview_ = new QTableWidget(this);
    preview_->setObjectName(QStringLiteral("tblPreview"));
    preview_->setAccessibleName(QStringLiteral("Preview of the first cards"));
    preview_->setColumnCount(4);
    preview_->setHorizontalHeaderLabels({QStringLiteral("Line"), QStringLiteral("Question"),
                                         QStringLiteral("Answer"), QStringLiteral("Chapter")});
    preview_->verticalHeader()->hide();
    preview_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    preview_->horizontalHeader()->setStretchLastSection(true);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setColumnWidth(0, 50);
    preview_->setColumnWidth(1, 260);
    preview_->setColumnWidth(2, 260);
    layout->addWidget(preview_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("lblSummary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("barImport"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->hide();
    layout->addWidget(progress_);
    report_ = new QLabel(this);
    report_->setObjectName(QStringLiteral("lblReport"));
    report_->setWordWrap(true);
    report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    report_->hide();
    layout->addWidget(report_);
    auto* buttons = new QDialogButtonBox(this);
    import_ = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    close_ = buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    connect(import_, &QPushButton::clicked, this, &ImportDialog::startImport);
    // While a job runs, this button reads "Cancel" (setBusy) and only cancels; otherwise it closes
    // the dialog.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (job_ && job_->isRunning())
            job_->cancel(); // the finished report closes nothing: the user sees it
        else
            reject();
    });
    // Column names can come from the header row, so toggling it rebuilds every box.
    connect(headerRow_, &QCheckBox::toggled, this, [this] { setColumns(columns()); });
    for (QComboBox* box : columnBoxes_)
        connect(box, &QComboBox::activated, this, [this] { refreshPreview(); });
    // Stays off until refreshPreview finds something to import.
    import_->setEnabled(false);
}

ImportDialog::~ImportDialog()
{
    // job_ is a QPointer, so it is null once a finished job has been deleted.
    if (job_)
        job_->cancel();
}

bool ImportDialog::openFile(const QString& path)
{
    file_->setText(QDir::toNativeSeparators(path));
    const Result<ImportSource> source = ReadImportSource(path);
    haveSource_ = source.ok();
    // A failed read clears the preview and shows the reason in red. haveSource_ is false, which
    // keeps the preview and the import inert.
    if (!source) {
        format_->setText(QString());
        summary_->setText(source.message());
        summary_->setStyleSheet(QStringLiteral("color: #b00000;"));
        preview_->setRowCount(0);
        import_->setEnabled(false);
        return false;
    }
    source_ = *source;
    summary_->setStyleSheet(QString());
    format_->setText(formatName(source_));
    // A new group is named after the source's default chapter unless the user types another name.
    groupName_->setText(source_.defaultChapter);
    setColumns(source_.guessed);
    return true;
}

ImportColumns ImportDialog::columns() const
{
    // The chapter and difficulty boxes carry -1 for their "(the file's name)" and "(none)"
    // entries.
    ImportColumns c;
    c.headerRow = headerRow_->isChecked();
    c.front = columnBoxes_[0]->currentData().toInt();
    c.back = columnBoxes_[1]->currentData().toInt();
    c.chapter = columnBoxes_[2]->currentData().toInt();
    c.difficulty = columnBoxes_[3]->currentData().toInt();
    return c;
}

void ImportDialog::setColumns(const ImportColumns& columns)
{
    // Blocks toggled, whose handler would call setColumns again with the old boxes.
    const QSignalBlocker blockHeader(headerRow_);
    headerRow_->setChecked(columns.headerRow);
    // KVTML has no header row to choose.
    headerRow_->setEnabled(source_.format != ImportFormat::Kvtml);
    const QStringList names = source_.format == ImportFormat::Kvtml
                                  ? QStringList{QStringLiteral("First language"),
                                                QStringLiteral("Second language"), QStringLiteral("Lesson")}
                                  : source_.columnNames(columns);
    const int chosen[] = {columns.front, columns.back, columns.chapter, columns.difficulty};
    for (std::size_t i = 0; i < columnBoxes_.size(); ++i) {
        QComboBox* box = columnBoxes_[i];
        box->clear();
        // Only boxes 2 and 3 get the leading -1 entry; question and answer must name a column.
        if (i >= 2)
            box->addItem(i == 2 ? QStringLiteral("(the file's name)") : QStringLiteral("(none)"), -1);
        for (int c = 0; c < names.size(); ++c)
            box->addItem(names[c], c);
        // A choice that is not offered falls back to index 0. Example: chapter column 5 in a
        // three-column file selects "(the file's name)", while an unknown question column selects
        // the first column.
        box->setCurrentIndex(std::max(0, box->findData(chosen[i])));
    }
    refreshPreview();
}

void ImportDialog::refreshPreview()
{
    if (!haveSource_)
        return;
    const ImportColumns c = columns();
    // A large file is planned in full only on the worker: the preview looks at its start.
    const bool whole = source_.records.size() <= kWholePlanRows;
    ImportSource start;
    // Past kWholePlanRows only the first kPreviewRows * 4 = 32 records are planned, enough for
    // eight preview rows even when some are skipped.
    if (!whole) {
        start = source_;
        start.records.resize(kPreviewRows * 4);
    }
    const ImportPlan plan = PlanImport(whole ? source_ : start, c);
    preview_->setRowCount(0);
    // The first rows as the cards they become, and the rows skipped among them.
    std::size_t card = 0;
    // The header row is neither a card nor a skipped row.
    const std::size_t first = c.headerRow ? 1 : 0;
    for (std::size_t r = first; r < source_.records.size() && preview_->rowCount() < kPreviewRows; ++r) {
        const int line = source_.records[r].line;
        const int row = preview_->rowCount();
        preview_->insertRow(row);
        preview_->setItem(row, 0, new QTableWidgetItem(QString::number(line)));
        // plan.lines holds each card's source line in order: a record is a card when the next
        // unmatched card comes from its line, and a skipped row otherwise.
        if (card < plan.lines.size() && plan.lines[card] == line) {
            preview_->setItem(row, 1, new QTableWidgetItem(previewText(plan.cards[card].question)));
            preview_->setItem(row, 2, new QTableWidgetItem(previewText(plan.cards[card].answer)));
            preview_->setItem(row, 3, new QTableWidgetItem(plan.cards[card].chapter));
            ++card;
        } else {
            QString why;
            // The reason is whatever follows "line N: " in the skipped message. If several
            // messages match, the last one is used; if none does, the reason is empty.
            for (const QString& skipped : plan.skipped) {
                if (skipped.startsWith(QStringLiteral("line %1:").arg(line)))
                    why = skipped.mid(skipped.indexOf(QLatin1Char(':')) + 2);
            }
            auto* item = new QTableWidgetItem(QStringLiteral("skipped: ") + why);
            item->setForeground(QColor(0xb0, 0, 0));
            preview_->setItem(row, 1, item);
            // The reason spans the question, answer and chapter columns.
            preview_->setSpan(row, 1, 1, 3);
        }
    }
    // Example: 40 cards in 3 chapters with 2 rows skipped gives "Ready to import 40 cards into 3
    // chapters; 2 rows will be skipped."
    if (whole)
        summary_->setText(QStringLiteral("Ready to import %1 into %2; %3 skipped.")
                              .arg(Counted(qsizetype(plan.cards.size()), "card", "cards"),
                                   Counted(plan.chapterCount, "chapter", "chapters"),
                                   plan.skipped.size() == 1
                                       ? QStringLiteral("1 row will be")
                                       : QStringLiteral("%1 rows will be").arg(plan.skipped.size())));
    else
        summary_->setText(
            QStringLiteral("Ready to import %1 rows; the report after the import names the rows skipped.")
                .arg(source_.records.size() - first));
    // A large file stays importable even when its first 32 records yield no card, since the rest
    // were never planned.
    import_->setEnabled(!plan.cards.empty() || !whole);
}

void ImportDialog::setBusy(bool busy)
{
    import_->setEnabled(!busy);
    target_->setEnabled(!busy);
    // Mirrors the enabling rules of the target lambda and setColumns, so going idle restores the
    // same state.
    groupName_->setEnabled(!busy && target_->currentData().toString().isEmpty());
    headerRow_->setEnabled(!busy && source_.format != ImportFormat::Kvtml);
    for (QComboBox* box : columnBoxes_)
        box->setEnabled(!busy);
    close_->setText(busy ? QStringLiteral("Cancel") : QStringLiteral("Close"));
}

void ImportDialog::startImport()
{
    // Ignores a press with no source or while a job still runs.
    if (!haveSource_ || (job_ && job_->isRunning()))
        return;
    ImportTarget target;
    target.groupPath = target_->currentData().toString();
    target.newGroupName = groupName_->text().trimmed();
    target.dataFolder = dataFolder_;
    auto* job = new ImportJob(source_, columns(), target, this);
    job_ = job;
    report_->hide();
    // A 0..0 range shows a busy bar until the first progress signal sets the real total.
    progress_->setRange(0, 0);
    progress_->show();
    setBusy(true);
    connect(job, &ImportJob::progress, this, [this](int done, int total) {
        progress_->setRange(0, total);
        progress_->setValue(done);
    });
    // The job is captured by pointer and deleted later at the end of this handler; job_ then reads
    // null through its QPointer.
    connect(job, &ImportJob::finished, this, [this, job](const ImportOutcome& outcome) {
        progress_->hide();
        setBusy(false);
        report_->setText(outcome.message);
        report_->setStyleSheet(outcome.ok ? QString() : QStringLiteral("color: #b00000;"));
        report_->show();
        if (outcome.ok) {
            import_->setEnabled(false); // once: a second press would only find duplicates
            // The new group is now one to import into as well.
            if (target_->findData(outcome.groupPath) < 0)
                target_->addItem(QFileInfo(outcome.groupPath).completeBaseName(), outcome.groupPath);
        }
        // On failure, listeners get an empty path.
        emit importFinished(outcome.ok, outcome.ok ? outcome.groupPath : QString());
        job->deleteLater();
    });
    job->start();
}

QString ImportDialog::reportText() const
{
    // Empty until a report has been shown.
    return report_->isVisible() ? report_->text() : QString();
}

} // namespace wn
