/*
 * Builds the modal progress dialog for one test group: a readiness ring, a per-chapter table of
 * stacked bars, a 30-day chart of studied cards, and buttons that export the table as CSV or reset
 * the group's progress. The three painted widgets hold a reference to the window's figures_ and
 * draw straight from it, so present() replaces figures_ first and then refreshes or repaints each
 * of them. The figures come from Compute(), which opens the group file itself. reload() runs it on
 * the calling thread, while reloadInBackground() runs it on a worker and hands the result back
 * through a queued call. OpenProgress() builds the context from the app's current group and
 * settings, shows the window, and then starts the background load.
 */
#include "selection/progress_window.h"

#include "selection/quiz_settings_store.h"
#include "selection/selection_log.h"
#include "shell/window_geometry.h"
#include "store/database_ops.h"
#include "store/app_context.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QThread>

#include <QVBoxLayout>
#include <memory>

namespace wn {

namespace {

// Caption of the message boxes raised by the export and reset buttons.
const QString kTitle = QStringLiteral("Wingnote");

// The states' colours, mid tones that read on light and dark backgrounds alike.
const QColor kFresh(0x8d, 0x99, 0xa6);
// Hard, Neutral and Easy colour both the chapter bars and the legend swatches; kAccent marks due
// counts above zero and the daily bars, with today's bar drawn in kEasy instead.
const QColor kHard(0xd6, 0x45, 0x45);
const QColor kNeutral(0xe8, 0xa3, 0x3d);
const QColor kEasy(0x3f, 0x9d, 0x5a);
const QColor kAccent(0x2f, 0x7f, 0xd1);

// Rounds to a whole percent, so 0.666 gives "67 %"; nothing is clamped here, so a fraction above 1
// shows as more than 100.
QString percent(double fraction)
{
    return QString::number(qRound(fraction * 100.0)) + QStringLiteral(" %");
}

// Right answers over all answered questions: 7 right and 3 wrong give "7/10 (70 %)". With none
// answered it shows a dash, which also keeps the division from running on zero.
QString choiceScore(const ChapterProgress& c)
{
    const int answered = c.choiceRight + c.choiceWrong;
    return answered == 0 ? QStringLiteral("\u2013")
                         : QStringLiteral("%1/%2 (%3)")
                               .arg(c.choiceRight)
                               .arg(answered)
                               .arg(percent(double(c.choiceRight) / answered));
}

// The readiness figure as a ring.
class ReadinessRing final : public QWidget
{
public:
    // Keeps a reference, not a copy, to the window's figures, so each repaint shows whatever
    // present() last stored.
    explicit ReadinessRing(const ProgressFigures& figures, QWidget* parent)
        : QWidget(parent), figures_(figures)
    {
        setFixedSize(132, 132);
        setAccessibleName(QStringLiteral("Readiness"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by 10 so that the 12-wide pen, which is centred on the arc, stays inside the fixed
        // 132-pixel square.
        const QRectF ring = QRectF(rect()).adjusted(10, 10, -10, -10);
        QPen track(palette().color(QPalette::Mid), 12, Qt::SolidLine, Qt::FlatCap);
        p.setPen(track);
        p.drawArc(ring, 0, 360 * 16);
        QPen done(kEasy, 12, Qt::SolidLine, Qt::RoundCap);
        p.setPen(done);
        // Qt angles are sixteenths of a degree and negative spans run clockwise, so starting at
        // 90*16 (twelve o'clock) a readiness of 0.25 gives -1440, a quarter turn to three o'clock.
        // The clamp keeps the arc within one full turn.
        const int span = int(-360.0 * 16 * std::clamp(figures_.readiness, 0.0, 1.0));
        if (span != 0) p.drawArc(ring, 90 * 16, span);
        p.setPen(palette().color(QPalette::WindowText));
        QFont big = font();
        big.setPixelSize(28);
        big.setBold(true);
        p.setFont(big);
        // The percentage is shifted 10 pixels above centre and the caption 34 below it, so the two
        // stack inside the ring.
        p.drawText(rect().adjusted(0, -10, 0, -10), Qt::AlignCenter, percent(figures_.readiness));
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.drawText(rect().adjusted(0, 34, 0, 0), Qt::AlignCenter, QStringLiteral("ready"));
    }

private:
    const ProgressFigures& figures_;
};

// One row per chapter: its name, the stacked bar of its cards, and its due, flagged and
// multiple-choice figures.
class ChapterBars final : public QWidget
{
public:
    // Refreshing here makes the height and the accessible text match the figures held at
    // construction, which are empty before the first load.
    explicit ChapterBars(const ProgressFigures& figures, QWidget* parent) : QWidget(parent), figures_(figures)
    {
        setAccessibleName(QStringLiteral("Cards per chapter"));
        refresh();
    }

    void refresh()
    {
        // Room for the header, one row per chapter plus the total row, and 6 pixels for the rule:
        // five chapters need 24 + 6 * 28 + 6 = 198. The scroll area lets this height outgrow the
        // window.
        setMinimumHeight(kHeader + int(figures_.chapters.size() + 1) * kRow + 6);
        QStringList lines;
        for (const ChapterProgress& c : figures_.chapters) {
            lines << QStringLiteral(
                         "%1: %2 cards, %3 new, %4 hard, %5 neutral, %6 easy, %7 flagged, %8 due today")
                         .arg(c.name)
                         .arg(c.cards)
                         .arg(c.fresh)
                         .arg(c.hard)
                         .arg(c.neutral)
                         .arg(c.easy)
                         .arg(c.flagged)
                         .arg(c.due);
        }
        // Screen readers get the same figures as text, one clause per chapter; the total row is
        // not part of it.
        setAccessibleDescription(lines.join(QStringLiteral("; ")));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::WindowText);
        QColor faint = text;
        faint.setAlphaF(0.65f);
        // The name and figure columns have fixed widths, and the bar takes what is left, but never
        // less than 60.
        const int nameWidth = 190;
        const int figuresWidth = 290;
        const std::array<int, 3> cellLeft{0, 60, 135}; // due, flagged, multiple choice
        const int barLeft = nameWidth + 8;
        const int barWidth = std::max(60, width() - barLeft - figuresWidth - 12);
        const int figuresLeft = barLeft + barWidth + 12;

        QFont head = font();
        head.setBold(true);
        p.setFont(head);
        p.setPen(faint);
        p.drawText(QRect(0, 0, nameWidth, kHeader), Qt::AlignVCenter, QStringLiteral("Chapter"));
        p.drawText(QRect(barLeft, 0, barWidth, kHeader), Qt::AlignVCenter, QStringLiteral("Cards"));
        const QStringList heads{QStringLiteral("Due"), QStringLiteral("Flagged"),
                                QStringLiteral("Multiple choice")};
        // Cell i of the figures block runs from its own offset to the next one, and the last cell
        // runs to figuresWidth, which gives widths of 60, 75 and 155.
        const auto cell = [&](int i, int top, int h) {
            const int right = i == 2 ? figuresWidth : cellLeft[std::size_t(i) + 1];
            return QRect(figuresLeft + cellLeft[std::size_t(i)], top, right - cellLeft[std::size_t(i)], h);
        };
        for (int i = 0; i < 3; ++i)
            p.drawText(cell(i, 0, kHeader), Qt::AlignVCenter, heads[i]);

        int y = kHeader;
        // Draws one row at y and advances y by kRow; the same code draws the chapter rows and the
        // bold total row.
        const auto drawRow = [&](const ChapterProgress& c, bool total) {
            QFont rowFont = font();
            rowFont.setBold(total);
            p.setFont(rowFont);
            p.setPen(text);
            const QRect nameRect(0, y, nameWidth, kRow);
            p.drawText(nameRect, Qt::AlignVCenter,
                       p.fontMetrics().elidedText(c.name, Qt::ElideRight, nameWidth));
            // Every bar is the chapter's own cards, so the parts compare across chapters.
            const QRectF bar(barLeft, y + 7, barWidth, kRow - 14);
            // The rounded clip gives the grey track and its coloured parts the same rounded ends;
            // save/restore drops the clip before the count and figures are drawn.
            QPainterPath clip;
            clip.addRoundedRect(bar, 4, 4);
            p.save();
            p.setClipPath(clip);
            p.fillRect(bar, palette().color(QPalette::Mid));
            double x = bar.left();
            // Parts run left to right as Easy, Neutral, Hard and New, each sized by its share of
            // the chapter's cards: 10 easy cards of 40 on a 300-pixel bar fill 75 pixels. Cards in
            // none of the four states leave the track showing at the right end.
            const std::array<std::pair<int, QColor>, 4> parts{
                {{c.easy, kEasy}, {c.neutral, kNeutral}, {c.hard, kHard}, {c.fresh, kFresh}}};
            for (const auto& [count, colour] : parts) {
                // A chapter with no cards keeps only the track, and the division below never sees
                // a zero.
                if (c.cards == 0 || count == 0) continue;
                const double w = bar.width() * count / c.cards;
                p.fillRect(QRectF(x, bar.top(), w, bar.height()), colour);
                x += w;
            }
            p.restore();
            p.setPen(Qt::white);
            QFont inBar = font();
            inBar.setPixelSize(11);
            inBar.setBold(true);
            p.setFont(inBar);
            p.drawText(bar.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
                       QString::number(c.cards));
            p.setFont(rowFont);
            // Due counts above zero stand out in the accent colour; a zero stays faint.
            p.setPen(c.due > 0 ? kAccent : faint);
            p.drawText(cell(0, y, kRow), Qt::AlignVCenter, QString::number(c.due));
            p.setPen(faint);
            p.drawText(cell(1, y, kRow), Qt::AlignVCenter, QString::number(c.flagged));
            p.drawText(cell(2, y, kRow), Qt::AlignVCenter, choiceScore(c));
            y += kRow;
        };
        for (const ChapterProgress& c : figures_.chapters)
            drawRow(c, false);
        // A faint rule separates the chapters from the total. The 3 pixels added to y make room
        // for it, out of the 6 extra pixels that refresh() sets aside.
        QColor rule = text;
        rule.setAlphaF(0.25f);
        p.setPen(rule);
        p.drawLine(0, y + 1, width(), y + 1);
        y += 3;
        drawRow(figures_.total, true);
    }

private:
    static constexpr int kHeader = 24;
    static constexpr int kRow = 28;
    const ProgressFigures& figures_;
};

// Cards studied per day over the last 30 days.
class DailyChart final : public QWidget
{
public:
    // The chart's height is only a minimum; the layout may give it more, and the bars scale to
    // whatever height it gets.
    explicit DailyChart(const ProgressFigures& figures, QWidget* parent) : QWidget(parent), figures_(figures)
    {
        setMinimumHeight(130);
        setAccessibleName(QStringLiteral("Cards studied per day, last 30 days"));
    }

    void refresh()
    {
        // Lists only the days with studied cards, each dated as firstDay (a Julian day) plus its
        // index; with no such day the description says so.
        QStringList days;
        for (std::size_t i = 0; i < figures_.studiedPerDay.size(); ++i) {
            if (figures_.studiedPerDay[i] > 0)
                days << QStringLiteral("%1: %2")
                            .arg(QLocale().toString(QDate::fromJulianDay(figures_.firstDay + qint64(i)),
                                                    QLocale::ShortFormat))
                            .arg(figures_.studiedPerDay[i]);
        }
        setAccessibleDescription(days.isEmpty() ? QStringLiteral("No cards studied")
                                                : days.join(QStringLiteral(", ")));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = palette().color(QPalette::WindowText);
        QColor faint = text;
        faint.setAlphaF(0.6f);
        const std::vector<int>& days = figures_.studiedPerDay;
        // most is the busiest day's count, or 0 when there are no days, and it sets the top of the
        // scale below.
        const int most = days.empty() ? 0 : *std::max_element(days.begin(), days.end());
        const int axis = 34;
        // The plot leaves 34 pixels on the left for the scale figures and 22 underneath for the
        // dates.
        const QRectF plot(axis, 8, width() - axis - 4, height() - 8 - 22);
        // A round top for the scale: 1, 2, 5 times a power of ten.
        int top = 5;
        // Picks the first step at or above the busiest day: a peak of 37 gives 50, and a peak of 0
        // gives 5. Past the last step, top stays at 200000.
        for (int step :
             {5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000}) {
            top = step;
            if (most <= step) break;
        }
        QFont small = font();
        small.setPixelSize(10);
        p.setFont(small);
        QColor grid = text;
        grid.setAlphaF(0.15f);
        // Draws three grid lines, at 0, half and the top. The labels use integer halves, so a top
        // of 5 reads 0, 2, 5.
        for (int k = 0; k <= 2; ++k) {
            const double y = plot.bottom() - plot.height() * k / 2.0;
            p.setPen(grid);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
            p.setPen(faint);
            p.drawText(QRectF(0, y - 7, axis - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(top * k / 2));
        }
        // With no days, only the empty grid is drawn.
        if (days.empty()) return;
        // Each day gets an equal slot, and its bar fills the middle 70 % of it, with the height in
        // proportion to top.
        const double slot = plot.width() / double(days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            const double h = plot.height() * days[i] / top;
            const QRectF bar(plot.left() + slot * i + slot * 0.15, plot.bottom() - h, slot * 0.7, h);
            QColor colour = kAccent;
            // The last entry is today and is drawn in the easy colour.
            if (i + 1 == days.size()) colour = kEasy;
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            if (h > 0) p.drawRoundedRect(bar, 2, 2);
            // A date under every seventh day, counted back from today.
            if ((days.size() - 1 - i) % 7 == 0) {
                // For 30 days this labels indices 29, 22, 15, 8 and 1. The label box reaches 20
                // pixels past the slot on each side, so a short date fits under a thin bar.
                p.setPen(faint);
                const QDate date = QDate::fromJulianDay(figures_.firstDay + qint64(i));
                p.drawText(QRectF(plot.left() + slot * i - 20, plot.bottom() + 4, slot + 40, 16),
                           Qt::AlignCenter,
                           i + 1 == days.size() ? QStringLiteral("today")
                                                : QLocale().toString(date, QStringLiteral("d MMM")));
            }
        }
    }

private:
    const ProgressFigures& figures_;
};

// A row of colour swatches with captions in the same order as the bar parts, held to the left by
// the trailing stretch.
QWidget* legend(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<QString, QColor>, 4> items{{{QStringLiteral("Easy"), kEasy},
                                                           {QStringLiteral("Neutral"), kNeutral},
                                                           {QStringLiteral("Hard"), kHard},
                                                           {QStringLiteral("New (never studied)"), kFresh}}};
    for (const auto& [caption, colour] : items) {
        auto* swatch = new QLabel(row);
        swatch->setFixedSize(12, 12);
        swatch->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(colour.name()));
        layout->addWidget(swatch);
        layout->addWidget(new QLabel(caption, row));
        layout->addSpacing(12);
    }
    layout->addStretch();
    return row;
}

// Section headings are bold, at 1.1 times the label's point size.
QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    label->setFont(font);
    return label;
}

} // namespace

// Builds the layout only. figures_ is default-constructed, so the painted widgets start empty
// until reload() or reloadInBackground() fills it.
ProgressWindow::ProgressWindow(ProgressContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("My Progress - %1").arg(context_.groupName));
    // A zero day in the context means the local date. It is fixed once here, so every later load
    // in this window counts against the same day.
    if (context_.today == 0) context_.today = QDate::currentDate().toJulianDay();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 14);
    root->setSpacing(10);

    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle_->setFont(titleFont);
    root->addWidget(lblTitle_);

    lblProblem_ = new QLabel(this);
    lblProblem_->setObjectName(QStringLiteral("lblProblem"));
    lblProblem_->setWordWrap(true);
    // The banner stays hidden until present() finds a problem text.
    lblProblem_->setStyleSheet(
        QStringLiteral("color: #ffffff; background: #b23b3b; padding: 6px; border-radius: 4px;"));
    lblProblem_->hide();
    root->addWidget(lblProblem_);

    auto* top = new QHBoxLayout;
    // Each painted widget is handed figures_ by reference and reads it on every paint, so
    // present() assigns it before refreshing them.
    readiness_ = new ReadinessRing(figures_, this);
    top->addWidget(readiness_);
    lblSummary_ = new QLabel(this);
    lblSummary_->setObjectName(QStringLiteral("lblSummary"));
    lblSummary_->setWordWrap(true);
    lblSummary_->setTextFormat(Qt::RichText);
    top->addWidget(lblSummary_, 1);
    root->addLayout(top);

    root->addWidget(sectionTitle(QStringLiteral("Chapters"), this));
    root->addWidget(legend(this));
    chapters_ = new ChapterBars(figures_, this);
    chapterScroll_ = new QScrollArea(this);
    chapterScroll_->setWidget(chapters_);
    // Resizable makes the bars follow the scroll area's width, and the minimum height set in
    // refresh() is what brings up a vertical scroll bar when there are many chapters.
    chapterScroll_->setWidgetResizable(true);
    chapterScroll_->setFrameShape(QFrame::NoFrame);
    chapterScroll_->setMinimumHeight(180);
    root->addWidget(chapterScroll_, 1);

    root->addWidget(sectionTitle(QStringLiteral("Cards studied per day (last 30 days)"), this));
    daily_ = new DailyChart(figures_, this);
    root->addWidget(daily_);

    auto* buttons = new QHBoxLayout;
    cmdExport_ = new QPushButton(QStringLiteral("&Export table as CSV..."), this);
    cmdExport_->setObjectName(QStringLiteral("cmdExport"));
    cmdReset_ = new QPushButton(QStringLiteral("&Reset progress for this aircraft..."), this);
    cmdReset_->setObjectName(QStringLiteral("cmdReset"));
    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    closeButton_->setDefault(true);
    buttons->addWidget(cmdExport_);
    buttons->addWidget(cmdReset_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    root->addLayout(buttons);
    connect(cmdExport_, &QPushButton::clicked, this, &ProgressWindow::exportClicked);
    connect(cmdReset_, &QPushButton::clicked, this, &ProgressWindow::resetClicked);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    ResizeWithinScreen(this, QSize(880, 740));
}

ProgressWindow::~ProgressWindow()
{
    // The worker reads only its own copy of the context; its result goes with the window.
    if (worker_) {
        // Blocks until Compute() returns on the worker, so the thread object is not deleted while
        // it is still running.
        worker_->wait();
        delete worker_;
    }
}

Result<ProgressFigures> ProgressWindow::Compute(const ProgressContext& context)
{
    QString why;
    // Opens a connection of its own, which is what lets this run on the worker thread. A failed
    // open becomes a Fail carrying the path and the reason.
    DatabasePtr db = OpenProtected(context.groupFile, &why);
    if (!db)
        return Fail(
            QStringLiteral("The test group file %1 could not be opened (%2).").arg(context.groupFile, why));
    return ComputeProgress(*db, context.testId, context.history, context.today);
}

bool ProgressWindow::reload()
{
    // Runs synchronously, computing on the calling thread and then presenting; the return value is
    // present()'s success flag.
    return present(Compute(context_));
}

void ProgressWindow::reloadInBackground()
{
    // A load already in flight wins: a second call does nothing and emits no extra loaded().
    if (worker_) return;
    lblSummary_->setText(QStringLiteral("<p style='font-size:large'>Reading your progress...</p>"));
    // Export and reset stay off while loading, so neither one acts on figures that are about to be
    // replaced.
    cmdExport_->setEnabled(false);
    cmdReset_->setEnabled(false);
    // The worker gets its own copy of the context and reads none of the window's members.
    const ProgressContext context = context_;
    worker_ = QThread::create([this, context] {
        // The result is held by a shared pointer, so the queued call takes it with a pointer copy
        // and moves it out once.
        auto computed = std::make_shared<Result<ProgressFigures>>(Compute(context));
        // Queued to this window's thread, so all of the widget work below runs there rather than
        // on the worker.
        QMetaObject::invokeMethod(
            this,
            [this, computed] {
                // The worker posts this call before its lambda returns, so wait() covers the short
                // remainder of its run before the thread object is deleted.
                worker_->wait();
                delete worker_;
                worker_ = nullptr;
                cmdExport_->setEnabled(true);
                cmdReset_->setEnabled(true);
                // present() runs before loaded() is emitted, so listeners already see the new
                // figures.
                present(std::move(*computed));
                emit loaded();
            },
            Qt::QueuedConnection);
    });
    worker_->start();
}

bool ProgressWindow::present(Result<ProgressFigures> computed)
{
    // On failure the figures are emptied and the error text becomes the history problem, so the
    // banner shows the reason. On success, any problem comes from the figures themselves.
    figures_ = computed ? std::move(computed.value()) : ProgressFigures{};
    if (!computed) figures_.historyProblem = computed.message();
    // Without a test name, the title is just the group name.
    lblTitle_->setText(figures_.testName.isEmpty()
                           ? context_.groupName
                           : QStringLiteral("%1 \u2013 %2").arg(context_.groupName, figures_.testName));
    const QString problem = problemText();
    lblProblem_->setText(problem);
    lblProblem_->setVisible(!problem.isEmpty());
    const ChapterProgress& t = figures_.total;
    // Studied cards are all cards that are not new: 120 cards with 30 new read "90 of 120".
    const int studied = t.cards - t.fresh;
    lblSummary_->setText(
        QStringLiteral(
            "<p style='font-size:large'><b>%1</b> of %2 cards studied &middot; <b>%3</b> due today "
            "&middot; %4 flagged</p>"
            "<p>Easy %5 &middot; Neutral %6 &middot; Hard %7 &middot; New %8<br>"
            "Multiple choice: %9</p>"
            "<p>Readiness counts the studied cards that are not due again "
            "yet: Easy fully, Neutral half.</p>")
            .arg(studied)
            .arg(t.cards)
            .arg(t.due)
            .arg(t.flagged)
            .arg(t.easy)
            .arg(t.neutral)
            .arg(t.hard)
            .arg(t.fresh)
            .arg(choiceScore(t)));
    readiness_->setAccessibleDescription(percent(figures_.readiness));
    // The members are held as QWidget pointers; these casts reach the refresh() of the classes
    // built in the constructor.
    static_cast<ChapterBars*>(chapters_)->refresh();
    static_cast<DailyChart*>(daily_)->refresh();
    // The ring has no refresh() of its own, so update() repaints it from the new figures.
    readiness_->update();
    // True only when Compute succeeded, although the window is updated either way.
    return computed.ok();
}

QString ProgressWindow::problemText() const
{
    // An empty text makes present() hide the banner.
    if (figures_.historyProblem.isEmpty()) return {};
    return QStringLiteral(
               "Your study history could not be read: %1\nThe marks are shown without it; nothing was "
               "changed.")
        .arg(figures_.historyProblem);
}

Status ProgressWindow::exportTo(const QString& path) const
{
    // Writes the figures as they are currently shown, without reading the group file again.
    return ExportProgressCsv(figures_, path);
}

Result<ResetCounts> ProgressWindow::resetProgress()
{
    QString why;
    DatabasePtr db = OpenProtected(context_.groupFile, &why);
    if (!db)
        return Fail(
            QStringLiteral("The test group file %1 could not be opened (%2).").arg(context_.groupFile, why));
    Result<ResetCounts> reset = ResetGroupProgress(*db, context_.history);
    // The connection is closed before reload(), which opens its own through Compute().
    db.reset();
    // Reloads synchronously on this thread even when the reset failed, so the window shows the
    // current marks. The reset's own result is returned whatever the reload gives.
    reload();
    return reset;
}

QString ProgressWindow::ResetReport(const QString& groupName, const ResetCounts& counts)
{
    // Only a count of exactly 1 takes the singular, so 0 reads "entries" and "cards".
    return QStringLiteral(
               "The progress for %1 was reset: %2 review %3 removed from your history and the marks of "
               "%4 %5 cleared.")
        .arg(groupName)
        .arg(counts.logRows)
        .arg(counts.logRows == 1 ? QStringLiteral("entry") : QStringLiteral("entries"))
        .arg(counts.markedCards)
        .arg(counts.markedCards == 1 ? QStringLiteral("card") : QStringLiteral("cards"));
}

void ProgressWindow::exportClicked()
{
    // Suggests a file in the Documents folder, or in the home folder when that location is
    // unknown, named with today's ISO date.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested =
        QDir(folder.isEmpty() ? QDir::homePath() : folder)
            .filePath(
                QStringLiteral("Wingnote progress %1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export progress"), suggested,
                                                      QStringLiteral("CSV files (*.csv)"));
    // A cancelled dialog returns an empty path, and nothing is written.
    if (path.isEmpty()) return;
    if (const Status written = exportTo(path); !written)
        QMessageBox::warning(this, kTitle, written.message());
}

void ProgressWindow::resetClicked()
{
    // No is the default button, so pressing Enter does not reset anything.
    const auto answer = QMessageBox::question(
        this, kTitle,
        QStringLiteral(
            "Reset your progress for %1?\n\nThis removes the study history of this aircraft and sets "
            "every card back to Neutral without a flag. It cannot be undone.")
            .arg(context_.groupName),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    const Result<ResetCounts> reset = resetProgress();
    if (!reset)
        QMessageBox::warning(
            this, kTitle,
            QStringLiteral("The progress could not be reset: %1\nNothing was changed.").arg(reset.message()));
    else
        QMessageBox::information(this, kTitle, ResetReport(context_.groupName, *reset));
}

// The test id comes from the same settings the quiz settings screen reads. When the group file
// cannot be opened or has no tests, it stays 0.
void OpenProgress(AppContext& app, QWidget* owner)
{
    const TestGroupEntry& group = app.groups.current();
    ProgressContext context;
    context.groupFile = group.DatabasePath;
    context.groupName = group.GroupName;
    context.history = {app.folders.userDataPath, group.GroupID.toLongLong()};
    if (DatabasePtr db = OpenProtected(group.DatabasePath)) {
        const Result<std::vector<TestEntry>> tests = ReadTests(*db);
        if (tests && !tests->empty())
            context.testId = GetUserSettings(app, *tests).TestID;
    }
    // Modal without an event loop of its own: it goes when closed. A large group takes a
    // moment to count; the window is there meanwhile.
    context.today = QDate::currentDate().toJulianDay();
    // Parented to owner and deleted when closed. show() comes before the background load, so the
    // window appears at once and then shows its loading text.
    auto* window = new ProgressWindow(context, owner);
    RememberGeometry(window, app.settings, QStringLiteral("Progress"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->reloadInBackground();
}

} // namespace wn
