#include "update/updates_window.h"

#include "content/group_codes.h"
#include "shell/error_report.h"
#include "shell/picture_button.h"
#include "shell/screen_hooks.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kForm = QStringLiteral("frmUpdates");
constexpr int kRowPitch = 26; // pixels
constexpr int kActionWidth = 92;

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
        return QStringLiteral("Check updates");
    if (tag == QLatin1String("imgSelect"))
        return QStringLiteral("Select");
    return QStringLiteral("Up to date");
}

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

frmUpdates::frmUpdates(const UpdateContext& context, QWidget* owner)
    : QDialog(owner), context_(context), operations_(context, *this)
{
    InitUpdateResources();
    setObjectName(kForm);
    buildWindow();
    progress_ = WidgetProgressDisplay(pbProgress, lblBottom);
    connect(&operations_, &UpdateOperations::busyChanged, this, &frmUpdates::showBusy);
    int line = 10;
    RunGuarded(this, QStringLiteral("Form_Load"), kForm, line, [&] {
        lblCurVersion->setText(kApp + QStringLiteral(" ver. ") + ProgramVersion());
        lblHeader[0]->setText(QStringLiteral("Aircraft"));
        if (owner)
            setWindowIcon(owner->windowIcon());
        line = 20;
        lblBottom->clear();
        lblNotPrivate->setVisible(!IsPrivateUrl(UpdateBaseUrl(context_.settings)));
        ShowList(false);
        loaded_ = true;
        CenterForm(this);
    });
}

frmUpdates::~frmUpdates() = default;

void frmUpdates::buildWindow()
{
    setWindowTitle(QStringLiteral("Program Updates"));
    setFixedSize(600, 480);
    setStyleSheet(QStringLiteral("QDialog#frmUpdates { background: #f3f6fb; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(0);

    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("picTopBar"));
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet(QStringLiteral(
        "#picTopBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #0b3d91, stop:1 #1d5fb4); }"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(QStringLiteral("Install, Update and Select Aircraft"), top);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: bold;"));
    topLayout->addWidget(heading, 1);
    lblCurVersion = new QLabel(top);
    lblCurVersion->setObjectName(QStringLiteral("lblCurVersion"));
    lblCurVersion->setStyleSheet(QStringLiteral("color: white;"));
    topLayout->addWidget(lblCurVersion);
    lblUpdateEXE = linkLabel(top, QStringLiteral("lblUpdateEXE"), QStringLiteral("Update"), QStringLiteral("white"));
    lblUpdateEXE->setToolTip(QStringLiteral("Check for a new version of the Wingnote program itself"));
    connect(lblUpdateEXE, &QLabel::linkActivated, this, [this] { lblUpdateEXEClick(); });
    topLayout->addWidget(lblUpdateEXE);
    // The package manager brings new program versions; offering our own would fight it.
    lblUpdateEXE->setVisible(!ProgramManagedByPackage());
    layout->addWidget(top);

    lblNotPrivate = new QLabel(this);
    lblNotPrivate->setObjectName(QStringLiteral("lblNotPrivate"));
    lblNotPrivate->setWordWrap(true);
    lblNotPrivate->setText(QStringLiteral(
        "The connection to the update server is not private (http): others on the network can see what is "
        "downloaded, and could change it. Program updates are installed only when signed by the publisher."));
    lblNotPrivate->setStyleSheet(QStringLiteral("background: #fff4ce; color: #5c4400; padding: 6px 16px;"));
    lblNotPrivate->hide();
    layout->addWidget(lblNotPrivate);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 12, 16, 0);
    bodyLayout->setSpacing(6);

    auto* header = new QWidget(body);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 0, 6, 0);
    chkHeader = new QCheckBox(header);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setTristate(true);
    chkHeader->setAccessibleName(QStringLiteral("Tick all aircraft"));
    connect(chkHeader, &QCheckBox::clicked, this, [this] { headerClicked(); });
    headerLayout->addWidget(chkHeader);
    for (int i = 0; i < 4; ++i) {
        lblHeader[std::size_t(i)] = new QLabel(header);
        lblHeader[std::size_t(i)]->setObjectName(QStringLiteral("lblHeader"));
        lblHeader[std::size_t(i)]->setProperty("index", i);
        lblHeader[std::size_t(i)]->setStyleSheet(QStringLiteral("font-weight: bold; color: #0b2a5c;"));
    }
    lblHeader[1]->hide();
    lblHeader[2]->setText(QStringLiteral("Installed"));
    lblHeader[3]->setText(QStringLiteral("Up to date?"));
    lblHeader[2]->setFixedWidth(kActionWidth);
    lblHeader[3]->setFixedWidth(kActionWidth);
    lblHeader[2]->setAlignment(Qt::AlignCenter);
    lblHeader[3]->setAlignment(Qt::AlignCenter);
    headerLayout->addWidget(lblHeader[0], 1);
    headerLayout->addWidget(lblHeader[2]);
    headerLayout->addWidget(lblHeader[3]);
    bodyLayout->addWidget(header);

    picScrollOuterBox = new QScrollArea(body);
    picScrollOuterBox->setObjectName(QStringLiteral("picScrollOuterBox"));
    picScrollOuterBox->setWidgetResizable(true);
    picScrollOuterBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picScrollOuterBox->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid #b8c6de; }"));
    picScrollInnerBox = new QWidget;
    picScrollInnerBox->setObjectName(QStringLiteral("picScrollInnerBox"));
    picScrollInnerBox->setStyleSheet(QStringLiteral("#picScrollInnerBox { background: white; }"));
    auto* inner = new QVBoxLayout(picScrollInnerBox);
    inner->setContentsMargins(6, 4, 6, 4);
    inner->setSpacing(0);
    inner->addStretch(1);
    picScrollOuterBox->setWidget(picScrollInnerBox);
    VScroll1 = picScrollOuterBox->verticalScrollBar();
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setSingleStep(kRowPitch);
    bodyLayout->addWidget(picScrollOuterBox, 1);

    auto* bar = new QHBoxLayout;
    cmdUpdates = new QToolButton(body);
    cmdUpdates->setObjectName(QStringLiteral("cmdUpdates"));
    cmdUpdates->setText(QStringLiteral("Install / update ticked aircraft"));
    cmdUpdates->setAccessibleName(cmdUpdates->text());
    cmdUpdates->setIcon(QIcon(QStringLiteral(":/update/pictures/update_bar.svg")));
    cmdUpdates->setIconSize(QSize(24, 24));
    cmdUpdates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    cmdUpdates->setCursor(Qt::PointingHandCursor);
    cmdUpdates->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-weight: bold; background: #1d5fb4; border: none; border-radius: 6px; "
        "padding: 6px 14px; }"
        "QToolButton:hover { background: #ff8000; }"
        "QToolButton:focus { border: 2px dotted #ff8000; }"
        "QToolButton:disabled { background: #a9b6cc; color: #eef1f6; }"));
    connect(cmdUpdates, &QToolButton::clicked, this, &frmUpdates::cmdUpdatesClick);
    bar->addWidget(cmdUpdates);
    bar->addStretch(1);
    picActiveConnect = (new PictureButton(body, QStringLiteral("picActiveConnect"),
                                          QStringLiteral("Update not working? Help")))
                           ->setPicture(QStringLiteral(":/update/pictures/connect_help.svg"), QSize(30, 30));
    connect(picActiveConnect, &QToolButton::clicked, this, [this] {
        if (screenHooks().openHelpPage)
            screenHooks().openHelpPage(this, -1, QString());
    });
    bar->addWidget(picActiveConnect);
    bodyLayout->addLayout(bar);

    auto* progressLine = new QHBoxLayout;
    pbProgress = new QProgressBar(body);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setRange(0, 1000);
    pbProgress->setTextVisible(false);
    pbProgress->setFixedHeight(14);
    progressLine->addWidget(pbProgress, 1);
    lblCancel = linkLabel(body, QStringLiteral("lblCancel"), QStringLiteral("Cancel"), QStringLiteral("#b00020"));
    connect(lblCancel, &QLabel::linkActivated, this, [this] { lblCancelClick(); });
    progressLine->addWidget(lblCancel);
    bodyLayout->addLayout(progressLine);
    lblBottom = new QLabel(body);
    lblBottom->setObjectName(QStringLiteral("lblBottom"));
    lblBottom->setStyleSheet(QStringLiteral("color: #0b2a5c; font-family: monospace;"));
    bodyLayout->addWidget(lblBottom);
    pbProgress->hide();
    lblBottom->hide();
    lblCancel->hide();

    auto* bottom = new QHBoxLayout;
    imgGoBack = (new PictureButton(body, QStringLiteral("imgGoBack"), QStringLiteral("Back to Main Menu")))
                    ->setPicture(QStringLiteral(":/update/pictures/back.svg"), QSize(26, 26));
    imgGoBack->setText(QStringLiteral("Back to Main Menu"));
    imgGoBack->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(imgGoBack, &QToolButton::clicked, this, &frmUpdates::imgGoBackClick);
    bottom->addWidget(imgGoBack);
    bottom->addStretch(1);
    bodyLayout->addLayout(bottom);
    layout->addWidget(body, 1);
}

frmUpdates::RowControls& frmUpdates::rowControls(int i)
{
    if (int(rows_.size()) <= i)
        rows_.resize(std::size_t(i) + 1);
    RowControls& row = rows_[std::size_t(i)];
    if (row.line)
        return row;
    row.line = new QWidget(picScrollInnerBox);
    row.line->setFixedHeight(kRowPitch);
    auto* layout = new QHBoxLayout(row.line);
    layout->setContentsMargins(0, 0, 0, 0);
    row.check = new QCheckBox(row.line);
    row.check->setObjectName(QStringLiteral("chkGroup"));
    row.check->setProperty("index", i);
    connect(row.check, &QCheckBox::clicked, this, [this, i] { rowChecked(i); });
    row.name = new QPushButton(row.line);
    row.name->setObjectName(QStringLiteral("lblGroups"));
    row.name->setProperty("index", i);
    row.name->setFlat(true);
    row.name->setCursor(Qt::PointingHandCursor);
    row.name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row.name->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #0b2a5c; border: none; padding: 0 4px; }"
                                           "QPushButton:hover { color: #ff8000; text-decoration: underline; }"
                                           "QPushButton:disabled { color: #7d8aa3; }"));
    connect(row.name, &QPushButton::clicked, this, [this, i] { HandleRowAction(lblInstalled(i)); });
    row.installed = new QToolButton(row.line);
    row.installed->setObjectName(QStringLiteral("lblInstalled"));
    row.upToDate = new QToolButton(row.line);
    row.upToDate->setObjectName(QStringLiteral("lblUpToDate"));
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
    auto* inner = static_cast<QVBoxLayout*>(picScrollInnerBox->layout());
    inner->insertWidget(inner->count() - 1, row.line);
    return row;
}

QCheckBox* frmUpdates::chkGroup(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].check : nullptr;
}

QPushButton* frmUpdates::lblGroups(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].name : nullptr;
}

QToolButton* frmUpdates::lblInstalled(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].installed : nullptr;
}

QToolButton* frmUpdates::lblUpToDate(int i) const
{
    return i >= 0 && i < int(rows_.size()) ? rows_[std::size_t(i)].upToDate : nullptr;
}

QString frmUpdates::actionTag(const QToolButton* image) const
{
    return image ? image->property("tag").toString() : QString();
}

int frmUpdates::rowOf(const QToolButton* image) const
{
    return image ? image->property("index").toInt() : -1;
}

void frmUpdates::setAction(QToolButton* image, const QString& tag, const QString& groupName)
{
    image->setProperty("tag", tag);
    image->setIcon(QIcon(iconFor(tag)));
    image->setText(captionFor(tag));
    image->setToolButtonStyle(Qt::ToolButtonIconOnly);
    image->setToolTip(captionFor(tag) + QStringLiteral(": ") + groupName);
    image->setAccessibleName(captionFor(tag) + QLatin1Char(' ') + groupName);
    image->setCursor(tag.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

bool frmUpdates::isRowTicked(int row) const
{
    if (const QCheckBox* box = chkGroup(row))
        return box->isChecked();
    const TestGroupTable& catalog = context_.groups.catalog;
    if (row < 0 || row >= int(catalog.rows.size()))
        return false;
    return context_.settings.get(kApp, QStringLiteral("Updates"),
                                 QStringLiteral("Group") + catalog.rows[std::size_t(row)].GroupID,
                                 QStringLiteral("1")) == QLatin1String("1");
}

bool frmUpdates::askYesNo(const QString& text)
{
    return QMessageBox::question(this, kApp, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void frmUpdates::inform(const QString& text)
{
    QMessageBox::information(this, kApp, text);
}

void frmUpdates::warn(const QString& text)
{
    QMessageBox::warning(this, kApp, text);
}

bool frmUpdates::startAndQuit(const QString& program, const QStringList& arguments)
{
    // The process ends right after the start: what is not on disk now would be lost.
    context_.settings.sync();
    if (!QProcess::startDetached(program, arguments, context_.folders.userFolder))
        return false;
    QCoreApplication::exit(0);
    return true;
}

void frmUpdates::ShowList(bool isRefresh)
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
                if (entry.Available != QLatin1String("1") || entry.GroupID.isEmpty() ||
                    IsPersonalGroupId(qint64(LeadingNumber(entry.GroupID)))) {
                    row.line->hide();
                    continue;
                }
                line = 30;
                row.line->show();
                ++placed;
                row.name->setText(entry.GroupName);
                row.name->setAccessibleName(entry.GroupName);
                row.check->setAccessibleName(QStringLiteral("Include ") + entry.GroupName);
                const QString stored = context_.settings.get(kApp, QStringLiteral("Updates"),
                                                             QStringLiteral("Group") + entry.GroupID, QStringLiteral("1"));
                row.check->setChecked(LeadingInt(stored) == 1 || (i == catalog.CurrentGroupIndex && !loaded_));
                SyncHeaderCheck(i);
                line = 40;
                const bool installed = entry.Installed == QLatin1String("1");
                setAction(row.installed, installed ? QStringLiteral("imgSelect") : QStringLiteral("imgInstall"),
                          entry.GroupName);
                setAction(row.upToDate,
                          !installed ? QStringLiteral("imgInstall")
                          : entry.UpToDate != QLatin1String("1") ? QStringLiteral("imgCheckUpdates")
                                                                 : QString(),
                          entry.GroupName);
            }
            for (int i = int(catalog.rows.size()); i < int(rows_.size()); ++i)
                rows_[std::size_t(i)].line->hide();
            line = 50;
            int firstTicked = -1;
            for (int i = 0; i < int(catalog.rows.size()); ++i) {
                if (isRowTicked(i) && catalog.rows[std::size_t(i)].Installed == QLatin1String("1") &&
                    catalog.rows[std::size_t(i)].Available == QLatin1String("1")) {
                    firstTicked = i;
                    break;
                }
            }
            const int current = catalog.CurrentGroupIndex;
            const bool currentTicked =
                isRowTicked(current) && catalog.rows[std::size_t(current)].Installed == QLatin1String("1");
            selectedRow_ = currentTicked || firstTicked < 0 ? current : firstTicked;
            line = 60;
            picScrollInnerBox->setMinimumHeight(placed * kRowPitch + 8);
            VScroll1->setPageStep(picScrollOuterBox->viewport()->height());
            SetButtons();
        } catch (...) {
            throw StepError(5, QStringLiteral("(isRefresh=%1)").arg(isRefresh ? QStringLiteral("True")
                                                                              : QStringLiteral("False")));
        }
    });
}

void frmUpdates::SetButtons()
{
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
    cmdUpdates->setEnabled(enableBar);
    lblCancel->setVisible(!isIdle());
}

void frmUpdates::SyncHeaderCheck(int i)
{
    int ticked = 0, shown = 0;
    for (const RowControls& row : rows_) {
        if (!row.check || row.line->isHidden())
            continue;
        ++shown;
        ticked += row.check->isChecked() ? 1 : 0;
    }
    chkHeader->setCheckState(ticked == 0 ? Qt::Unchecked : ticked == shown ? Qt::Checked : Qt::PartiallyChecked);
    const TestGroupTable& catalog = context_.groups.catalog;
    if (i >= 0 && i < int(catalog.rows.size()) && chkGroup(i))
        context_.settings.put(kApp, QStringLiteral("Updates"), QStringLiteral("Group") + catalog.rows[std::size_t(i)].GroupID,
                           chkGroup(i)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmUpdates::rowChecked(int i)
{
    SyncHeaderCheck(i);
    SetButtons();
}

void frmUpdates::headerClicked()
{
    // A click on the mixed state ticks everything, like a click on an empty box.
    const bool tick = chkHeader->checkState() != Qt::Unchecked;
    chkHeader->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
    const TestGroupTable& catalog = context_.groups.catalog;
    for (int i = 0; i < int(rows_.size()) && i < int(catalog.rows.size()); ++i) {
        rows_[std::size_t(i)].check->setChecked(tick);
        context_.settings.put(kApp, QStringLiteral("Updates"), QStringLiteral("Group") + catalog.rows[std::size_t(i)].GroupID,
                           tick ? QStringLiteral("1") : QStringLiteral("0"));
    }
    SetButtons();
}

void frmUpdates::showBusy(bool busy)
{
    // Nothing that starts an operation or leaves the screen can be clicked while one runs;
    // Cancel (and closing the window) ends it.
    picScrollOuterBox->setEnabled(!busy);
    chkHeader->setEnabled(!busy);
    imgGoBack->setEnabled(!busy);
    lblUpdateEXE->setEnabled(!busy);
    SetButtons();
}

void frmUpdates::BeginBusy()
{
    pbProgress->setRange(0, 1000);
    pbProgress->setValue(0);
    lblBottom->setText(QStringLiteral("0%"));
    picActiveConnect->hide();
    pbProgress->show();
    lblBottom->show();
}

void frmUpdates::EndBusy()
{
    picActiveConnect->show();
    pbProgress->hide();
    lblBottom->hide();
}

void frmUpdates::RefreshGroups()
{
    int line = 10;
    RunGuarded(this, QStringLiteral("RefreshGroups"), kForm, line, [&] {
        const int selected = RefreshCatalog(context_.groups, context_.folders.dataFolder, selectedRow_);
        if (selected >= 0)
            selectedRow_ = selected;
        line = 20;
        ShowList(true);
    });
}

void frmUpdates::showRowInstalled(int row)
{
    if (QToolButton* image = lblInstalled(row))
        setAction(image, QStringLiteral("imgSelect"), context_.groups.catalog.rows[std::size_t(row)].GroupName);
}

void frmUpdates::showRowUpToDate(int row)
{
    if (QToolButton* image = lblUpToDate(row))
        setAction(image, QString(), context_.groups.catalog.rows[std::size_t(row)].GroupName);
}

void frmUpdates::cmdUpdatesClick()
{
    operations_.processGroups(-1);
}

void frmUpdates::lblUpdateEXEClick()
{
    operations_.updateProgram(false);
}

void frmUpdates::lblCancelClick()
{
    if (askYesNo(QStringLiteral("Are you really want to cancel downloading?")))
        operations_.cancel();
}

void frmUpdates::imgGoBackClick()
{
    SelectGroup(false);
}

void frmUpdates::HandleRowAction(QToolButton* image)
{
    if (!image)
        return;
    const int i = rowOf(image);
    const QString tag = actionTag(image).toUpper();
    if (tag == QLatin1String("IMGINSTALL") || tag == QLatin1String("IMGCHECKUPDATES")) {
        operations_.processGroups(i);
    } else if (tag == QLatin1String("IMGSELECT")) {
        selectedRow_ = i;
        if (QCheckBox* box = chkGroup(i)) {
            box->setChecked(true);
            SyncHeaderCheck(i);
        }
        SetButtons();
        SelectGroup(true);
    }
}

void frmUpdates::SelectGroup(bool makeCurrent)
{
    int line = 10;
    RunGuarded(this, QStringLiteral("SelectGroup"), kForm, line, [&] {
        TestGroupTable& catalog = context_.groups.catalog;
        if (selectedRow_ != catalog.CurrentGroupIndex) {
            if (makeCurrent)
                catalog.CurrentGroupIndex = selectedRow_;
            else
                selectedRow_ = catalog.CurrentGroupIndex;
        }
        line = 40;
        if (const Status selected = context_.groups.selectCurrentGroup(catalog.CurrentGroupIndex); !selected)
            throw StepError(selected.error().code, selected.message());
        line = 50;
        if (screenHooks().refreshMainMenu)
            screenHooks().refreshMainMenu();
    });
    accept();
}

void frmUpdates::closeEvent(QCloseEvent* event)
{
    // Leaving the screen ends what runs on it; the files stay as they were before it.
    operations_.abandon();
    QDialog::closeEvent(event);
}

void frmUpdates::reject()
{
    operations_.abandon();
    QDialog::reject();
}

} // namespace wn
