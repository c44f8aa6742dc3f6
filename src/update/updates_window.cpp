/*
 * The updates dialog builds its widgets in code and lists the catalog's groups as rows. Each row
 * has a tick box, a name button and two action buttons whose tag decides what a click does:
 * install and update start UpdateOperations::processGroups, and select makes the group current and
 * closes the dialog. The window hands itself to UpdateOperations and supplies what the operations
 * ask for: row ticks, busy display, row pictures, message boxes and the restart. Ticks are kept in
 * the settings as "Group" followed by the GroupID under "Updates". ShowList rebuilds the rows from
 * the catalog on load and after every refresh, while SetButtons and SyncHeaderCheck keep the bar
 * button and the tick-all box in line with the ticks. Closing or rejecting the dialog abandons any
 * running operation.
 */
#include "update/updates_window.h"

#include "content/group_codes.h"
#include "shell/error_report.h"
#include "shell/picture_button.h"
#include "shell/screen_hooks.h"
#include "shell/window_geometry.h"
#include "shell/window_routines.h"
#include "store/group_files.h"
#include "store/database_ops.h"
#include "store/catalog.h"
#include "store/personal_group.h"
#include "update/group_updates.h"
#include "update/self_update.h"
#include "update/transfer_status.h"
#include "update/update_protocol.h"
#include "util/folders.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace wn {

namespace {

// Title of every message box, and the application name used for every setting this window reads or
// writes.
const QString kApp = QStringLiteral("Wingnote");
// The form name in the error report's text, as the first release showed it.
const QString kForm = QStringLiteral("frmUpdates");
// Height of each row, the scroll step, and the per-row share of the list's minimum height.
constexpr int kRowPitch = 26; // pixels
// Shared by the two header labels and the two action buttons so the columns line up.
constexpr int kActionWidth = 118; // an icon with its caption beside it

// Any other tag, the empty one included, gets the "yes" picture; setAction uses the empty tag for
// a group that is up to date.
QString iconFor(const QString& tag)
{
    if (tag == QLatin1String("imgInstall"))
        return QStringLiteral(":/update/pictures/install.svg");
    if (tag == QLatin1String("imgCheckUpdates"))
        return QStringLiteral(":/update/pictures/check_updates.svg");
    if (tag == QLatin1String("imgSelect"))
        return QStringLiteral(":/update/pictures/select.svg");
    return QStringLiteral(":/update/pictures/yes.svg");
}

QString captionFor(const QString& tag)
{
    if (tag == QLatin1String("imgInstall"))
        return QStringLiteral("Install");
    if (tag == QLatin1String("imgCheckUpdates"))
        return QStringLiteral("Update");
    if (tag == QLatin1String("imgSelect"))
        return QStringLiteral("Select");
    return QStringLiteral("Up to date");
}

// The href "#" is never followed: callers connect linkActivated to their own handler.
QLabel* linkLabel(QWidget* parent, const QString& name, const QString& caption, const QString& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setText(QStringLiteral("<a href=\"#\" style=\"color:%1;\">%2</a>").arg(color, caption));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setAccessibleName(caption);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

} // namespace

void InitUpdateResources();

UpdatesWindow::UpdatesWindow(const UpdateContext& context, QWidget* owner)
    : QDialog(owner), context_(context), operations_(context, *this)
{
    // Must run before buildWindow, since every icon is loaded from the ":/update/" resources.
    InitUpdateResources();
    setObjectName(QStringLiteral("UpdatesWindow"));
    buildWindow();
    // Wraps progressBar and statusLabel, so buildWindow must already have created them.
    progress_ = WidgetProgressDisplay(progressBar, statusLabel);
    connect(&operations_, &UpdateOperations::busyChanged, this, &UpdatesWindow::showBusy);
    // line records the step reached and is passed by reference to RunGuarded along with the form
    // name.
    int line = 10;
    RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        versionLabel->setText(kApp + QStringLiteral(" ver. ") + ProgramVersion());
        headerLabels[0]->setText(QStringLiteral("Aircraft"));
        if (owner)
            setWindowIcon(owner->windowIcon());
        line = 20;
        statusLabel->clear();
        // The warning banner appears only when the server address is not https.
        notPrivateLabel->setVisible(!IsPrivateUrl(UpdateBaseUrl(context_.settings)));
        // Runs while loaded_ is still false, so the current group's row is ticked on opening even
        // if its stored tick is "0"; loaded_ turns true only after this.
        ShowList(false);
        loaded_ = true;
        CenterForm(this);
    });
    RememberGeometry(this, context_.settings, QStringLiteral("Updates"));
}

UpdatesWindow::~UpdatesWindow() = default;

void UpdatesWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Program Updates"));
    resize(600, 480);
    setStyleSheet(QStringLiteral("QDialog#UpdatesWindow { background: #f3f6fb; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("topBar"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral(
        "#topBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0b3d91, stop:1 #1d5fb4); }"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(QStringLiteral("Install, Update and Select Aircraft"), top);
    heading->setObjectName(QStringLiteral("headingLabel"));
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    topLayout->addWidget(heading, 1);
    versionLabel = new QLabel(top);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setStyleSheet(QStringLiteral("color: white;"));
    topLayout->addWidget(versionLabel);
    programUpdateLink = linkLabel(top, QStringLiteral("programUpdateLink"), QStringLiteral("Update"),
                                  QStringLiteral("white"));
    programUpdateLink->setToolTip(QStringLiteral("Check for a new version of the Wingnote program itself"));
    connect(programUpdateLink, &QLabel::linkActivated, this, [this] { programUpdateClicked(); });
    topLayout->addWidget(programUpdateLink);
    // The package manager brings new program versions; offering our own would fight it.
    programUpdateLink->setVisible(!ProgramManagedByPackage());
    layout->addWidget(top);

    notPrivateLabel = new QLabel(this);
    notPrivateLabel->setObjectName(QStringLiteral("notPrivateLabel"));
    notPrivateLabel->setWordWrap(true);
    notPrivateLabel->setText(QStringLiteral(
        "The connection to the update server is not private (http): others on the network can see what is "
        "downloaded, and could change it. Program updates are installed only when signed by the publisher."));
    notPrivateLabel->setStyleSheet(QStringLiteral("background: #fff4ce; color: #5c4400; padding: 6px 16px;"));
    notPrivateLabel->hide();
    layout->addWidget(notPrivateLabel);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 0);
    bodyLayout->setSpacing(6);

    auto* header = new QWidget(body);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    tickAllCheck = new QCheckBox(header);
    tickAllCheck->setObjectName(QStringLiteral("tickAllCheck"));
    tickAllCheck->setTristate(true);
    tickAllCheck->setAccessibleName(QStringLiteral("Tick all aircraft"));
    connect(tickAllCheck, &QCheckBox::clicked, this, [this] { headerClicked(); });
    headerLayout->addWidget(tickAllCheck);
    // Four labels are made, but label 1 stays hidden and out of the layout. Label 0 gets its text
    // "Aircraft" in the constructor.
    for (int i = 0; i < 4; ++i) {
        headerLabels[std::size_t(i)] = new QLabel(header);
        headerLabels[std::size_t(i)]->setObjectName(QStringLiteral("headerLabel"));
        headerLabels[std::size_t(i)]->setProperty("index", i);
        headerLabels[std::size_t(i)]->setStyleSheet(QStringLiteral("font-weight: bold; color: #0b2a5c;"));
    }
    headerLabels[1]->hide();
    headerLabels[2]->setText(QStringLiteral("Installed"));
    headerLabels[3]->setText(QStringLiteral("Up to date?"));
    headerLabels[2]->setFixedWidth(kActionWidth);
    headerLabels[3]->setFixedWidth(kActionWidth);
    headerLabels[2]->setAlignment(Qt::AlignCenter);
    headerLabels[3]->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(headerLabels[0], 1);
    headerLayout->addWidget(headerLabels[2]);
    headerLayout->addWidget(headerLabels[3]);
    bodyLayout->addWidget(header);

    groupScrollArea = new QScrollArea(body);
    groupScrollArea->setObjectName(QStringLiteral("groupScrollArea"));
    groupScrollArea->setWidgetResizable(true);
    groupScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    groupScrollArea->setStyleSheet(
        QStringLiteral("QScrollArea { background: white; border: 1px solid #b8c6de; }"));
    // Created without a parent; after setWidget the scroll area owns it.
    groupList = new QWidget;
    groupList->setObjectName(QStringLiteral("groupList"));
    groupList->setStyleSheet(QStringLiteral("#groupList { background: white; }"));
    auto* inner = new QVBoxLayout(groupList);
    inner->setContentsMargins(6, 4, 6, 4);
    inner->setSpacing(0);
    // The trailing stretch keeps the rows at the top; rowControls inserts each new row just before
    // it.
    inner->addStretch(1);
    groupScrollArea->setWidget(groupList);
    groupScrollBar = groupScrollArea->verticalScrollBar();
    groupScrollBar->setObjectName(QStringLiteral("groupScrollBar"));
    // One arrow or wheel step moves the list by exactly one row.
    groupScrollBar->setSingleStep(kRowPitch);
    bodyLayout->addWidget(groupScrollArea, 1);

    auto* bar = new QHBoxLayout;
    updateTickedButton = new QToolButton(body);
    updateTickedButton->setObjectName(QStringLiteral("updateTickedButton"));
    updateTickedButton->setText(QStringLiteral("Install / update ticked aircraft"));
    updateTickedButton->setAccessibleName(updateTickedButton->text());
    updateTickedButton->setIcon(QIcon(QStringLiteral(":/update/pictures/update_bar.svg")));
    updateTickedButton->setIconSize(QSize(24, 24));
    updateTickedButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    updateTickedButton->setCursor(Qt::PointingHandCursor);
    updateTickedButton->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: bold; background: #1d5fb4; border: none; "
                       "border-radius: 6px; "
                       "padding: 6px 14px; }"
                       "QToolButton:hover { background: #ff8000; }"
                       "QToolButton:focus { border: 2px dotted #ff8000; }"
                       "QToolButton:disabled { background: #a9b6cc; color: #eef1f6; }"));
    connect(updateTickedButton, &QToolButton::clicked, this, &UpdatesWindow::updateTickedClicked);
    bar->addWidget(updateTickedButton);
    bar->addStretch(1);
    connectionHelpButton =
        (new PictureButton(body, QStringLiteral("connectionHelpButton"),
                           QStringLiteral("Update not working? Help")))
            ->setPicture(QStringLiteral(":/update/pictures/connect_help.svg"), QSize(30, 30));
    // Does nothing when no help hook is installed.
    connect(connectionHelpButton, &QToolButton::clicked, this, [this] {
        if (screenHooks().openHelpPage)
            screenHooks().openHelpPage(this, -1, QString());
    });
    bar->addWidget(connectionHelpButton);
    bodyLayout->addLayout(bar);

    auto* progressLine = new QHBoxLayout;
    progressBar = new QProgressBar(body);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 1000);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(14);
    progressLine->addWidget(progressBar, 1);
    cancelLink =
        linkLabel(body, QStringLiteral("cancelLink"), QStringLiteral("Cancel"), QStringLiteral("#b00020"));
    connect(cancelLink, &QLabel::linkActivated, this, [this] { cancelClicked(); });
    progressLine->addWidget(cancelLink);
    bodyLayout->addLayout(progressLine);
    statusLabel = new QLabel(body);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    statusLabel->setStyleSheet(QStringLiteral("color: #0b2a5c; font-family: monospace;"));
    bodyLayout->addWidget(statusLabel);
    // The progress line stays hidden until BeginBusy, and Cancel until SetButtons sees an
    // operation running.
    progressBar->hide();
    statusLabel->hide();
    cancelLink->hide();

    auto* bottom = new QHBoxLayout;
    backButton = (new PictureButton(body, QStringLiteral("backButton"), QStringLiteral("Back to Main Menu")))
                     ->setPicture(QStringLiteral(":/update/pictures/back.svg"), QSize(26, 26));
    backButton->setText(QStringLiteral("Back to Main Menu"));
    backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(backButton, &QToolButton::clicked, this, &UpdatesWindow::backClicked);
    bottom->addWidget(backButton);
    bottom->addStretch(1);
    bodyLayout->addLayout(bottom);
    layout->addWidget(body, 1);
}

// Grows rows_ so that index i exists and creates the row's widgets only once. Later calls return
// the existing row, rows are never removed, and ShowList hides the ones it does not use.
UpdatesWindow::RowControls& UpdatesWindow::rowControls(int i)
{
    if (int(rows_.size()) <= i)
        rows_.resize(std::size_t(i) + 1);
    RowControls& row = rows_[std::size_t(i)];
    if (row.line)
        return row;
    row.line = new QWidget(groupList);
    row.line->setFixedHeight(kRowPitch);
    auto* layout = new QHBoxLayout(row.line);
    layout->setContentsMargins(0, 0, 0, 0);
    row.check = new QCheckBox(row.line);
    row.check->setObjectName(QStringLiteral("groupCheck"));
    row.check->setProperty("index", i);
    // i is captured when the row is created, and it stays right because a row's index never
    // changes.
    connect(row.check, &QCheckBox::clicked, this, [this, i] { rowChecked(i); });
    row.name = new QPushButton(row.line);
    row.name->setObjectName(QStringLiteral("groupButton"));
    row.name->setProperty("index", i);
    row.name->setFlat(true);
    row.name->setCursor(Qt::PointingHandCursor);
    row.name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row.name->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #0b2a5c; border: none; padding: 0 4px; }"
                                           "QPushButton[current=\"true\"] { font-weight: bold; }"
                                           "QPushButton:hover { color: #ff8000; text-decoration: underline; }"
                                           "QPushButton:disabled { color: #7d8aa3; }"));
    // Clicking the name does what the installed button's tag says: select an installed group or
    // install one.
    connect(row.name, &QPushButton::clicked, this, [this, i] { HandleRowAction(installedButton(i)); });
    row.installed = new QToolButton(row.line);
    row.installed->setObjectName(QStringLiteral("installedButton"));
    row.upToDate = new QToolButton(row.line);
    row.upToDate->setObjectName(QStringLiteral("upToDateButton"));
    // Both buttons carry the row index for rowOf, and their click passes the button itself so
    // HandleRowAction can read its tag.
    for (QToolButton* image : {row.installed, row.upToDate}) {
        image->setProperty("index", i);
        image->setAutoRaise(true);
        image->setIconSize(QSize(20, 20));
        image->setFixedWidth(kActionWidth);
        image->setCursor(Qt::PointingHandCursor);
        connect(image, &QToolButton::clicked, this, [this, image] { HandleRowAction(image); });
    }
    layout->addWidget(row.check);
    layout->addWidget(row.name, 1);
    layout->addWidget(row.installed);
    layout->addWidget(row.upToDate);
    auto* inner = static_cast<QVBoxLayout*>(groupList->layout());
    // Inserts at count - 1, which is just above the trailing stretch.
    inner->insertWidget(inner->count() - 1, row.line);
    return row;
}

// Returns null for an index out of range; every row up to the largest ever created has its
// widgets.
QCheckBox* UpdatesWindow::groupCheck(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].check : nullptr;
}

QPushButton* UpdatesWindow::groupButton(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].name : nullptr;
}

QToolButton* UpdatesWindow::installedButton(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].installed : nullptr;
}

QToolButton* UpdatesWindow::upToDateButton(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].upToDate : nullptr;
}

// The tag is the dynamic property set by setAction; a button that was never tagged gives an empty
// string.
QString UpdatesWindow::actionTag(const QToolButton* image) const
{
    return image ? image->property("tag").toString() : QString();
}

int UpdatesWindow::rowOf(const QToolButton* image) const
{
    return image ? image->property("index").toInt() : -1;
}

// An empty tag gives the "Up to date" caption and an arrow cursor, and HandleRowAction ignores
// clicks on it because it matches no action.
void UpdatesWindow::setAction(QToolButton* image, const QString& tag, const QString& groupName)
{
    image->setProperty("tag", tag);
    image->setIcon(QIcon(iconFor(tag)));
    image->setText(captionFor(tag));
    image->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    image->setToolTip(captionFor(tag) + QStringLiteral(": ") + groupName);
    image->setAccessibleName(captionFor(tag) + QLatin1Char(' ') + groupName);
    image->setCursor(tag.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// A row with a check box answers from the box. Without one, the stored setting decides, with "1"
// as the default, so a row never built counts as ticked unless "0" was stored. A row outside the
// catalog is never ticked.
bool UpdatesWindow::isRowTicked(int row) const
{
    if (const QCheckBox* box = groupCheck(row)) return box->isChecked();
    const TestGroupTable& catalog = context_.groups.catalog;
    if (row < 0 || row >= int(catalog.rows.size()))
        return false;
    return context_.settings.get(kApp, QStringLiteral("Updates"),
                                 QStringLiteral("Group") + catalog.rows[std::size_t(row)].GroupID,
                                 QStringLiteral("1")) == QLatin1String("1");
}

bool UpdatesWindow::askYesNo(const QString& text)
{
    return QMessageBox::question(this, kApp, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void UpdatesWindow::inform(const QString& text)
{
    QMessageBox::information(this, kApp, text);
}

void UpdatesWindow::warn(const QString& text)
{
    QMessageBox::warning(this, kApp, text);
}

bool UpdatesWindow::startAndQuit(const QString& program, const QStringList& arguments)
{
    // The process ends right after the start: what is not on disk now would be lost.
    context_.settings.sync();
    // The program starts in the user folder. If it cannot start, the run goes on and false is
    // returned.
    if (!QProcess::startDetached(program, arguments, context_.folders.userFolder))
        return false;
    // Ends the event loop with code 0, which ends this run.
    QCoreApplication::exit(0);
    return true;
}

void UpdatesWindow::ShowList(bool isRefresh)
{
    int line = 10;
    RunGuarded(this, QStringLiteral("ShowList"), kForm, line, [&] {
        try {
            TestGroupTable& catalog = context_.groups.catalog;
            int placed = 0;
            line = 20;
            for (int i = 0; i < int(catalog.rows.size()); ++i) {
                const TestGroupEntry& entry = catalog.rows[std::size_t(i)];
                RowControls& row = rowControls(i);
                // Rows that are not available, have no GroupID, or whose leading number is a
                // personal group id are built but hidden, so row indexes still match catalog
                // indexes.
                if (entry.Available != QLatin1String("1") || entry.GroupID.isEmpty() ||
                    IsPersonalGroupId(qint64(LeadingNumber(entry.GroupID)))) {
                    row.line->hide();
                    continue;
                }
                line = 30;
                row.line->show();
                ++placed;
                // The aircraft the program studies now stands out, in words as well as in bold.
                const bool current = i == catalog.CurrentGroupIndex && entry.Installed == QLatin1String("1");
                row.name->setText(current ? entry.GroupName + QStringLiteral(" (current)") : entry.GroupName);
                row.name->setAccessibleName(row.name->text());
                row.name->setProperty("current", current);
                // Unpolish and polish re-apply the style sheet, so the [current="true"] bold rule
                // follows the changed property.
                row.name->style()->unpolish(row.name);
                row.name->style()->polish(row.name);
                row.check->setAccessibleName(QStringLiteral("Include ") + entry.GroupName);
                const QString stored = context_.settings.get(kApp, QStringLiteral("Updates"),
                                                             QStringLiteral("Group") + entry.GroupID, QStringLiteral("1"));
                // Ticked when the stored value's leading number is 1, or, on first load only, when
                // the row is the current group.
                row.check->setChecked(LeadingInt(stored) == 1 || (i == catalog.CurrentGroupIndex && !loaded_));
                // Also writes this row's tick back to the settings, so the current group's
                // first-load tick is stored.
                SyncHeaderCheck(i);
                line = 40;
                const bool installed = entry.Installed == QLatin1String("1");
                // Installed groups get Select and others get Install. The second button shows
                // Install when not installed, Update when installed but not up to date, and the
                // empty tag otherwise.
                setAction(row.installed, installed ? QStringLiteral("imgSelect") : QStringLiteral("imgInstall"),
                          entry.GroupName);
                setAction(row.upToDate,
                          !installed ? QStringLiteral("imgInstall")
                          : entry.UpToDate != QLatin1String("1") ? QStringLiteral("imgCheckUpdates")
                                                                 : QString(),
                          entry.GroupName);
            }
            // Hides rows left over from a longer earlier catalog.
            for (int i = int(catalog.rows.size()); i < int(rows_.size()); ++i)
                rows_[std::size_t(i)].line->hide();
            line = 50;
            // The selection is the current row when it is ticked and installed. Otherwise it is
            // the first ticked, installed, available row, and if there is none it is the current
            // row. Example: current row 2 unticked, row 0 not installed, row 1 ticked and
            // installed gives 1.
            int firstTicked = -1;
            for (int i = 0; i < int(catalog.rows.size()); ++i) {
                if (isRowTicked(i) && catalog.rows[std::size_t(i)].Installed == QLatin1String("1") &&
                    catalog.rows[std::size_t(i)].Available == QLatin1String("1")) {
                    firstTicked = i;
                    break;
                }
            }
            const int current = catalog.CurrentGroupIndex;
            // When current is -1, isRowTicked returns false and the catalog is not indexed.
            const bool currentTicked =
                isRowTicked(current) && catalog.rows[std::size_t(current)].Installed == QLatin1String("1");
            selectedRow_ = currentTicked || firstTicked < 0 ? current : firstTicked;
            line = 60;
            // Five shown rows give 5 * 26 + 8 = 138 pixels.
            groupList->setMinimumHeight(placed * kRowPitch + 8);
            groupScrollBar->setPageStep(groupScrollArea->viewport()->height());
            SetButtons();
        } catch (...) {
            throw StepError(5, QStringLiteral("(isRefresh=%1)").arg(isRefresh ? QStringLiteral("True")
                                                                              : QStringLiteral("False")));
        }
    });
}

void UpdatesWindow::SetButtons()
{
    // Enabled only while idle and when at least one ticked, available row is either installed but
    // not up to date or marked "0" as not installed. Other values of Installed never enable it.
    bool enableBar = false;
    if (isIdle()) {
        const TestGroupTable& catalog = context_.groups.catalog;
        for (int i = 0; i < int(catalog.rows.size()); ++i) {
            const TestGroupEntry& entry = catalog.rows[std::size_t(i)];
            if (!isRowTicked(i) || entry.Available != QLatin1String("1"))
                continue;
            if ((entry.Installed == QLatin1String("1") && entry.UpToDate != QLatin1String("1")) ||
                entry.Installed == QLatin1String("0"))
                enableBar = true;
        }
    }
    updateTickedButton->setEnabled(enableBar);
    // Cancel shows only while an operation runs.
    cancelLink->setVisible(!isIdle());
}

void UpdatesWindow::SyncHeaderCheck(int i)
{
    // Only visible rows with a box count. None ticked gives unchecked, all ticked gives checked,
    // anything between gives mixed: 2 of 5 is mixed, and 0 shown rows is unchecked.
    int ticked = 0, shown = 0;
    for (const RowControls& row : rows_) {
        if (!row.check || row.line->isHidden())
            continue;
        ++shown;
        ticked += row.check->isChecked() ? 1 : 0;
    }
    tickAllCheck->setCheckState(ticked == 0       ? Qt::Unchecked
                                : ticked == shown ? Qt::Checked
                                                  : Qt::PartiallyChecked);
    const TestGroupTable& catalog = context_.groups.catalog;
    // Stores row i's tick only when i is in the catalog and its box exists; -1 stores nothing.
    if (i >= 0 && i < int(catalog.rows.size()) && groupCheck(i))
        context_.settings.put(kApp, QStringLiteral("Updates"),
                              QStringLiteral("Group") + catalog.rows[std::size_t(i)].GroupID,
                              groupCheck(i)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void UpdatesWindow::rowChecked(int i)
{
    SyncHeaderCheck(i);
    SetButtons();
}

void UpdatesWindow::headerClicked()
{
    // A click on the mixed state ticks everything, like a click on an empty box.
    const bool tick = tickAllCheck->checkState() != Qt::Unchecked;
    // The box is forced to a two-state result, so it never stays in the mixed state after a click.
    tickAllCheck->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    const TestGroupTable& catalog = context_.groups.catalog;
    // Every built row is set, hidden ones included, and each row's setting is written.
    for (int i = 0; i < int(rows_.size()) && i < int(catalog.rows.size()); ++i) {
        rows_[std::size_t(i)].check->setChecked(tick);
        context_.settings.put(kApp, QStringLiteral("Updates"), QStringLiteral("Group") + catalog.rows[std::size_t(i)].GroupID,
                           tick ? QStringLiteral("1") : QStringLiteral("0"));
    }
    SetButtons();
}

// Connected to UpdateOperations::busyChanged in the constructor.
void UpdatesWindow::showBusy(bool busy)
{
    // Nothing that starts an operation or leaves the screen can be clicked while one runs;
    // Cancel (and closing the window) ends it.
    groupScrollArea->setEnabled(!busy);
    tickAllCheck->setEnabled(!busy);
    backButton->setEnabled(!busy);
    programUpdateLink->setEnabled(!busy);
    SetButtons();
}

void UpdatesWindow::BeginBusy()
{
    // Each operation starts at 0 of 1000 with "0%", and the help button gives way to the progress
    // line until EndBusy.
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    statusLabel->setText(QStringLiteral("0%"));
    connectionHelpButton->hide();
    progressBar->show();
    statusLabel->show();
}

void UpdatesWindow::EndBusy()
{
    connectionHelpButton->show();
    progressBar->hide();
    statusLabel->hide();
}

void UpdatesWindow::RefreshGroups()
{
    int line = 10;
    RunGuarded(this, QStringLiteral("RefreshGroups"), kForm, line, [&] {
        // RefreshCatalog returns the new index of the group that was at selectedRow_; -1 leaves
        // selectedRow_ as it was.
        const int selected = RefreshCatalog(context_.groups, context_.folders.dataFolder, selectedRow_);
        if (selected >= 0)
            selectedRow_ = selected;
        line = 20;
        ShowList(true);
    });
}

void UpdatesWindow::showRowInstalled(int row)
{
    // A row without widgets is ignored; the caption names the group at that catalog index.
    if (QToolButton* image = installedButton(row))
        setAction(image, QStringLiteral("imgSelect"), context_.groups.catalog.rows[std::size_t(row)].GroupName);
}

void UpdatesWindow::showRowUpToDate(int row)
{
    if (QToolButton* image = upToDateButton(row))
        setAction(image, QString(), context_.groups.catalog.rows[std::size_t(row)].GroupName);
}

void UpdatesWindow::updateTickedClicked()
{
    // Passes -1, where a row's own action passes that row's index.
    operations_.processGroups(-1);
}

void UpdatesWindow::programUpdateClicked()
{
    operations_.updateProgram(false);
}

void UpdatesWindow::cancelClicked()
{
    // The operation goes on unless the answer is Yes.
    if (askYesNo(QStringLiteral("Are you really want to cancel downloading?")))
        operations_.cancel();
}

void UpdatesWindow::backClicked()
{
    // Leaves without changing the current group: selectedRow_ falls back to it, it is selected
    // again and the dialog is accepted.
    SelectGroup(false);
}

void UpdatesWindow::HandleRowAction(QToolButton* image)
{
    if (!image)
        return;
    const int i = rowOf(image);
    // Compared in upper case, so the tag's case does not matter.
    const QString tag = actionTag(image).toUpper();
    if (tag == QLatin1String("IMGINSTALL") || tag == QLatin1String("IMGCHECKUPDATES")) {
        operations_.processGroups(i);
    } else if (tag == QLatin1String("IMGSELECT")) {
        // Select marks the row as selected, ticks it and stores the tick, then makes it current
        // and closes the dialog.
        selectedRow_ = i;
        if (QCheckBox* box = groupCheck(i)) {
            box->setChecked(true);
            SyncHeaderCheck(i);
        }
        SetButtons();
        SelectGroup(true);
    }
}

void UpdatesWindow::SelectGroup(bool makeCurrent)
{
    int line = 10;
    RunGuarded(this, QStringLiteral("SelectGroup"), kForm, line, [&] {
        TestGroupTable& catalog = context_.groups.catalog;
        // makeCurrent moves the catalog's current index to the selection; without it, the
        // selection moves back to the current index.
        if (selectedRow_ != catalog.CurrentGroupIndex) {
            if (makeCurrent)
                catalog.CurrentGroupIndex = selectedRow_;
            else
                selectedRow_ = catalog.CurrentGroupIndex;
        }
        line = 40;
        // The current group is selected even when it did not change, and a failure becomes a
        // StepError with its code and message.
        if (const Status selected = context_.groups.selectCurrentGroup(catalog.CurrentGroupIndex); !selected)
            throw StepError(selected.error().code, selected.message());
        line = 50;
        if (screenHooks().refreshMainMenu)
            screenHooks().refreshMainMenu();
    });
    // Closes the dialog with acceptance after the guarded steps.
    accept();
}

void UpdatesWindow::closeEvent(QCloseEvent* event)
{
    // Leaving the screen ends what runs on it; the files stay as they were before it.
    operations_.abandon();
    QDialog::closeEvent(event);
}

void UpdatesWindow::reject()
{
    // Rejecting, for example with Escape, hides the dialog without a close event, so the operation
    // is abandoned here as well.
    operations_.abandon();
    QDialog::reject();
}

} // namespace wn
