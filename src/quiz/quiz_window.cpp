#include "quiz/quiz_window.h"

#include "calc/calculator_windows.h"
#include "content/group_codes.h"
#include "content/site.h"
#include "pages/page_scheme.h"
#include "quiz/quiz_resources.h"
#include "quiz/quiz_session.h"
#include "quiz/quiz_web_page.h"
#include "shell/window_geometry.h"
#include "shell/app_style.h"
#include "shell/card_editor.h"
#include "shell/error_report.h"
#include "shell/main_menu_window.h"
#include "shell/picture_button.h"
#include "store/app_context.h"
#include "util/files.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace wn {

namespace {

// The form name in the error report's text, as the first release showed it.
const QString kForm = QStringLiteral("frmQuiz");

QIcon Picture(const QString& name)
{
    // Loaded once: every card changes a few faces, and a fresh icon renders its SVG again.
    // Never destroyed: icons must not outlive the application object's plugins at exit.
    static auto* icons = new QHash<QString, QIcon>;
    auto found = icons->constFind(name);
    if (found == icons->constEnd())
        found = icons->insert(name, QIcon(QStringLiteral(":/quiz/pictures/%1.svg").arg(name)));
    return *found;
}

// Changing a face, a text or a state repaints and may lay the bars out again; on every
// card most of them stay as they are.
void SetFace(QToolButton* button, const QString& picture)
{
    if (button->property("face").toString() == picture)
        return;
    button->setProperty("face", picture);
    button->setIcon(Picture(picture));
}

void SetText(QAbstractButton* button, const QString& text)
{
    if (button->text() != text)
        button->setText(text);
}

void SetText(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void SetTip(QWidget* widget, const QString& text)
{
    if (widget->toolTip() != text) {
        widget->setToolTip(text);
        widget->setAccessibleName(text);
    }
}

const char* kStyle = R"(
#topBar, #bottomBar, #counterPanel {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #15406b, stop:1 #0c2b4d);
}
#topBar { border-bottom: 1px solid #061a2f; }
#bottomBar { border-top: 1px solid #061a2f; }
#chapterLabel { color: #ffffff; font-weight: bold; font-size: 11pt; }
#counterLabel, QLabel[countdown="true"] { color: #dbe7f3; font-size: 10pt; }
QLabel#timeLabel1 { color: #ffd166; font-weight: bold; font-size: 12pt; }
QToolButton {
    border: 1px solid transparent; border-radius: 6px; padding: 4px; color: #ffffff;
    background: transparent; font-size: 9pt;
}
QToolButton:hover { background: rgba(255, 255, 255, 38); border-color: rgba(255, 255, 255, 60); }
QToolButton:pressed { background: rgba(255, 255, 255, 70); }
QToolButton:disabled { color: rgba(255, 255, 255, 90); }
QToolButton[mark] {
    min-width: 62px; padding: 4px 10px; border: 1px solid rgba(255, 255, 255, 90); font-weight: bold;
}
QToolButton[mark="easy"]:checked { background: #2e9d57; border-color: #5fd38a; }
QToolButton[mark="neutral"]:checked { background: #5a7796; border-color: #9db6cf; }
QToolButton[mark="hard"]:checked { background: #c8443a; border-color: #f08a80; }
QToolButton#answerButton { background: #f0b429; color: #1b2a3a; font-weight: bold; padding: 4px 12px; }
QToolButton#answerButton:hover { background: #ffc847; }
QToolButton#flagButton:checked { background: rgba(242, 75, 60, 60); border-color: #f24b3c; }
QToolButton:focus { border: 2px solid #ffd166; }
QToolButton#endButton, QToolButton#viewButton { border: 1px solid rgba(255, 255, 255, 90); padding: 4px 12px; }
)";

// Where Tab goes inside the card page: to the next (or previous) link or choice row, or
// nowhere at the page's end, which then hands the focus back to the window.
QString PageTabScript(bool forward)
{
    return QStringLiteral(
               "(function(f){var l=Array.prototype.filter.call(document.querySelectorAll('a[href],[tabindex]'),"
               "function(e){return e.tabIndex>=0&&e.getClientRects().length>0;});"
               "var i=l.indexOf(document.activeElement);var n=i<0?(f?0:l.length-1):(f?i+1:i-1);"
               "if(n<0||n>=l.length){if(document.activeElement)document.activeElement.blur();return false;}"
               "l[n].focus();return true;})(%1)")
        .arg(forward ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace

QString TwoLineTitle(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The first line breaks after the last word that fits; a first word too long for the
    // line is cut there.
    qsizetype breakAt = -1;
    for (qsizetype space = text.indexOf(QLatin1Char(' ')); space > 0;
         space = text.indexOf(QLatin1Char(' '), space + 1)) {
        if (metrics.horizontalAdvance(text.left(space)) > width)
            break;
        breakAt = space;
    }
    if (breakAt < 0)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text.left(breakAt) + QLatin1Char('\n') +
           metrics.elidedText(text.mid(breakAt + 1), Qt::ElideRight, width);
}

QuizWindow::QuizWindow(AppContext& context, QuizHandOver& run, QWidget* owner)
    : QDialog(owner), context_(context), engine_(context, run, static_cast<QuizView&>(*this), this)
{
    EnsureQuizResources();
    setObjectName(QStringLiteral("QuizWindow"));
    const TestGroupEntry& group = context_.groups.current();
    setWindowTitle(MainMenuWindow::Caption() + QStringLiteral(" - ") + group.GroupName);
    if (owner)
        setWindowIcon(owner->window()->windowIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setStyleSheet(QString::fromLatin1(kStyle));
    ResizeWithinScreen(this, QSize(1100, 760));
    RememberGeometry(this, context_.settings, QStringLiteral("Quiz"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildTopBar();
    cardView = new QWebEngineView(this);
    cardView->setObjectName(QStringLiteral("cardView"));
    cardView->setMinimumHeight(240); // a card stays readable in the smallest window
    page_ = new QuizWebPage(cardView);
    // Card text is untrusted: served pages, the program's scripts only, no file or network access.
    SecurePage(page_, true, context_.folders.tempFolder);
    // Cards ask for Verdana, Tahoma or Arial; where those are missing the page falls back to
    // the standard font, which should then be the desktop's sans-serif face, not a serif one.
    const QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    page_->settings()->setFontFamily(QWebEngineSettings::StandardFont, sans);
    page_->settings()->setFontFamily(QWebEngineSettings::SansSerifFont, sans);
    const ColorScheme scheme = CurrentColorScheme();
    page_->setBackgroundColor(PageColoursFor(scheme).pageBackground);
    engine_.setColorScheme(scheme);
    cardView->setPage(page_);
    cardView->setContextMenuPolicy(Qt::NoContextMenu);
    buildBottomBar();
    layout->addWidget(topBar);
    layout->addWidget(cardView, 1);
    layout->addWidget(bottomBar);

    connect(page_, &QuizWebPage::continueRequested, this, [this] { engine_.continueLinkFollowed(); });
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        watchBrowserKeys();
        emit pageLoaded(ok);
    });
    page_->setUrl(QUrl(QStringLiteral("about:blank")));
    DeleteFilesByMask(context_.folders.userFolder, QStringLiteral("Image*.jpg,*.htm"));
}

QuizWindow::~QuizWindow()
{
    engine_.answerTimer().stop();
}

bool QuizWindow::startRun()
{
    const bool started = engine_.start();
    watchBrowserKeys();
    topBar->setFocus();
    return started;
}

PictureButton* QuizWindow::pictureButton(const QString& name, const QString& tip, const QString& icon)
{
    auto* button = new PictureButton(this, name, tip);
    // The keys belong to the card: a click must not leave the focus on a button, which would
    // swallow Space and the arrows. Tab still reaches every button.
    button->setFocusPolicy(Qt::TabFocus);
    if (!icon.isEmpty())
        SetFace(button, icon);
    button->setIconSize(QSize(22, 22));
    return button;
}

void QuizWindow::buildTopBar()
{
    topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("topBar"));
    topBar->setAttribute(Qt::WA_StyledBackground, true);
    topBar->setFocusPolicy(Qt::StrongFocus);
    auto* bar = new QHBoxLayout(topBar);
    bar->setContentsMargins(14, 6, 10, 6);
    bar->setSpacing(4);

    chapterLabel = new QLabel(topBar);
    chapterLabel->setObjectName(QStringLiteral("chapterLabel"));
    chapterLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    chapterLabel->setMinimumWidth(80);
    chapterLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    chapterLabel->installEventFilter(this);
    chapterLabel->setTextFormat(Qt::PlainText);
    // Room for two lines always, so the bar keeps its height whatever the chapter.
    chapterLabel->ensurePolished();
    chapterLabel->setMinimumHeight(2 * chapterLabel->fontMetrics().lineSpacing());
    bar->addWidget(chapterLabel, 1);

    saveSessionButton = pictureButton(QStringLiteral("saveSessionButton"), QStringLiteral("Save Session"),
                                      QStringLiteral("save"));
    saveSessionButton->setVisible(context_.run.SessionsAvailable);
    connect(saveSessionButton, &QToolButton::clicked, this, [this] { SaveSession(); });

    fontSizeButtons[0] = pictureButton(QStringLiteral("fontSizeButton0"), QStringLiteral("Larger font"),
                                       QStringLiteral("font_larger"));
    fontSizeButtons[1] = pictureButton(QStringLiteral("fontSizeButton1"), QStringLiteral("Smaller font"),
                                       QStringLiteral("font_smaller"));
    for (int i = 0; i < 2; ++i)
        connect(fontSizeButtons[size_t(i)], &QToolButton::clicked, this,
                [this, i] { engine_.fontSizeClicked(i); });

    questionAnswerButton =
        pictureButton(QStringLiteral("questionAnswerButton"), QStringLiteral("Question/answer order"),
                      QStringLiteral("qa_normal"));
    connect(questionAnswerButton, &QToolButton::clicked, this, [this] { engine_.orderClicked(); });

    calculatorButtons[0] = pictureButton(QStringLiteral("calculatorButton0"), QStringLiteral("Calculator"),
                                         QStringLiteral("calculator"));
    calculatorButtons[1] = pictureButton(QStringLiteral("calculatorButton1"),
                                         QStringLiteral("E6B Calculators"), QStringLiteral("e6b"));
    connect(calculatorButtons[0], &QToolButton::clicked, this, [this] { ShowSimpleCalculator(this); });
    connect(calculatorButtons[1], &QToolButton::clicked, this, [this] { ShowE6BCalculator(this); });

    helpButton = pictureButton(QStringLiteral("helpButton"), QStringLiteral("About Easy/Neutral/Hard"),
                               QStringLiteral("help"));
    connect(helpButton, &QToolButton::clicked, this, [this] { showHelp(); });

    const struct
    {
        int index;
        const char* caption;
        const char* mark;
        const char* tip;
    } marks[] = {{1, "Easy", "easy", "Mark this card Easy (E)"},
                 {0, "Neutral", "neutral", "Mark this card Neutral (N)"},
                 {2, "Hard", "hard", "Mark this card Hard (H)"}};
    bar->addWidget(saveSessionButton);
    bar->addWidget(fontSizeButtons[0]);
    bar->addWidget(fontSizeButtons[1]);
    bar->addWidget(questionAnswerButton);
    bar->addWidget(calculatorButtons[0]);
    bar->addWidget(calculatorButtons[1]);
    bar->addSpacing(6);
    bar->addWidget(helpButton);
    for (const auto& mark : marks) {
        QToolButton* button = pictureButton(QStringLiteral("difficultyButton%1").arg(mark.index),
                                            QString::fromLatin1(mark.tip), QString());
        button->setText(QString::fromLatin1(mark.caption));
        button->setAccessibleName(QString::fromLatin1(mark.caption));
        button->setProperty("mark", QString::fromLatin1(mark.mark));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const int index = mark.index;
        connect(button, &QToolButton::clicked, this, [this, index] { engine_.difficultyClicked(index); });
        difficultyButtons[size_t(index)] = button;
        bar->addWidget(button);
    }
    bar->addSpacing(14);

    answerButton = pictureButton(QStringLiteral("answerButton"), QStringLiteral("Show the answer (Space)"),
                                 QStringLiteral("answer_show"));
    answerButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(answerButton, &QToolButton::clicked, this, [this] { engine_.answerButtonClicked(); });
    bar->addWidget(answerButton);

    flagButton = pictureButton(QStringLiteral("flagButton"), QStringLiteral("Flag this card (F)"),
                               QStringLiteral("flag_off"))
                     ->setCaption(QStringLiteral("Flag"));
    flagButton->setCheckable(true);
    connect(flagButton, &QToolButton::clicked, this, [this] { engine_.flagClicked(); });
    bar->addWidget(flagButton);

    noteButton =
        pictureButton(QStringLiteral("noteButton"), QStringLiteral("My note on this card (T)"), QString());
    noteButton->setText(QStringLiteral("Note"));
    noteButton->setAccessibleName(QStringLiteral("Note"));
    noteButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(noteButton, &QToolButton::clicked, this, [this] { engine_.noteClicked(); });
    bar->addWidget(noteButton);
    editButton =
        pictureButton(QStringLiteral("editButton"), QStringLiteral("Edit this card (Ctrl+E)"), QString());
    editButton->setText(QStringLiteral("Edit"));
    editButton->setAccessibleName(QStringLiteral("Edit"));
    editButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(editButton, &QToolButton::clicked, this, [this] { engine_.editClicked(); });
    bar->addWidget(editButton);
}

void QuizWindow::editNote(const QString& current)
{
    auto* editor = new NoteEditor(current, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &NoteEditor::noteSaved, this, [this](const QString& note) { engine_.saveNote(note); });
    editor->open();
}

void QuizWindow::editCard(qint64 cardId)
{
    Database* conn = context_.groups.connection();
    if (!conn)
        return;
    auto* editor = new CardEditor(*conn, cardId, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &CardEditor::saved, this, [this](qint64 id, const QString& question, const QString& answer) {
        engine_.cardEdited(id, question, answer);
    });
    editor->open();
}

void QuizWindow::buildBottomBar()
{
    bottomBar = new QWidget(this);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setAttribute(Qt::WA_StyledBackground, true);
    auto* bar = new QHBoxLayout(bottomBar);
    bar->setContentsMargins(10, 4, 10, 4);
    bar->setSpacing(6);

    makerLogoButton = pictureButton(QStringLiteral("makerLogoButton"), QStringLiteral("The maker's web site"),
                                    QStringLiteral("logo_maker"));
    makerLogoButton->setIconSize(QSize(24, 24));
    productButton = pictureButton(QStringLiteral("productButton"), QStringLiteral("Wingnote on the web"),
                                  QStringLiteral("logo_product"));
    productButton->setIconSize(QSize(103, 24));
    for (QToolButton* logo : {makerLogoButton, productButton}) {
        connect(logo, &QToolButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(MakerSiteUrl())); });
        bar->addWidget(logo);
    }
    bar->addSpacing(16);

    const char* const texts[] = {"Answer will be shown in", "", "seconds."};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), bottomBar);
        label->setObjectName(QStringLiteral("timeLabel%1").arg(i));
        label->setProperty("countdown", true);
        label->setVisible(false);
        timeLabels[size_t(i)] = label;
        bar->addWidget(label);
    }
    bar->addStretch(1);

    viewButton = pictureButton(QStringLiteral("viewButton"), QStringLiteral("Light, dark or as the desktop"),
                               QString());
    viewButton->setText(QStringLiteral("View"));
    viewButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    viewButton->setPopupMode(QToolButton::InstantPopup);
    auto* viewMenu = new QMenu(viewButton);
    auto* viewGroup = new QActionGroup(viewMenu);
    const ViewChoice current = ReadViewChoice(context_.settings);
    for (const ViewChoice choice : {ViewChoice::Light, ViewChoice::Dark, ViewChoice::System}) {
        QAction* action = viewMenu->addAction(ViewChoiceText(choice));
        action->setCheckable(true);
        action->setChecked(choice == current);
        viewGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, choice] { setViewChoice(choice); });
    }
    viewButton->setMenu(viewMenu);
    bar->addWidget(viewButton);

    endButton = pictureButton(QStringLiteral("endButton"), QStringLiteral("End this run (Esc)"), QString());
    endButton->setText(QStringLiteral("End"));
    endButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(endButton, &QToolButton::clicked, this, &QuizWindow::reject);
    bar->addWidget(endButton);
    bar->addSpacing(10);

    counterPanel = new QWidget(bottomBar);
    counterPanel->setObjectName(QStringLiteral("counterPanel"));
    counterPanel->setAttribute(Qt::WA_StyledBackground, true);
    auto* number = new QHBoxLayout(counterPanel);
    number->setContentsMargins(0, 0, 0, 0);
    number->setSpacing(2);
    counterLabel = new QLabel(counterPanel);
    counterLabel->setObjectName(QStringLiteral("counterLabel"));
    counterLabel->setAccessibleDescription(QStringLiteral("Card counter"));
    number->addWidget(counterLabel);
    number->addSpacing(8);
    const char* const nav[][2] = {{"nav_first", "First card"},
                                  {"nav_previous", "Previous card"},
                                  {"nav_next", "Next card"},
                                  {"nav_last", "Last card"}};
    for (int i = 0; i < 4; ++i) {
        QToolButton* button = pictureButton(QStringLiteral("navigationButton%1").arg(i),
                                            QString::fromLatin1(nav[i][1]), QString::fromLatin1(nav[i][0]));
        connect(button, &QToolButton::clicked, this, [this, i] { engine_.navigationClicked(i); });
        navigationButtons[size_t(i)] = button;
        number->addWidget(button);
    }
    bar->addWidget(counterPanel);
}

// ---- keys --------------------------------------------------------------------------------

void QuizWindow::watchBrowserKeys()
{
    QWidget* proxy = cardView->focusProxy();
    if (!proxy || proxy == keySource_)
        return;
    if (keySource_)
        keySource_->removeEventFilter(this);
    proxy->installEventFilter(this);
    keySource_ = proxy;
}

bool QuizWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chapterLabel && event->type() == QEvent::Resize) elideChapter();
    if (watched == keySource_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The page would keep Tab among its own links for ever, and may swallow Esc.
        const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (tab || key->key() == Qt::Key_Escape) {
            if (event->type() == QEvent::KeyPress && tab)
                tabOutOfPage(key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier));
            else if (event->type() == QEvent::KeyPress)
                reject();
            return true;
        }
        if (KeyActionFor(key->key(), key->modifiers()) == KeyAction::None)
            return false;
        // The page must not scroll on Space or the arrows: the keys belong to the run.
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            engine_.keyReleased(key->key(), key->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void QuizWindow::keyPressEvent(QKeyEvent* event)
{
    if (KeyActionFor(event->key(), event->modifiers()) != KeyAction::None) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuizWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat() && engine_.keyReleased(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

// ---- the view side of the run --------------------------------------------------------------

void QuizWindow::showPage(const QString& pagePath)
{
    page_->load(PageUrl(pagePath, context_.folders.tempFolder));
}

void QuizWindow::queryChoiceState(std::function<void(ChoiceState)> done)
{
    // Whichever comes first: the page's answer, or the bound after which a page that does
    // not answer (still loading, crashed) counts as no choice page.
    auto pending = std::make_shared<std::function<void(ChoiceState)>>(std::move(done));
    auto finish = [pending](ChoiceState state) {
        if (*pending) {
            auto callback = std::move(*pending);
            *pending = nullptr;
            callback(state);
        }
    };
    QPointer<QuizWindow> self(this);
    page_->runJavaScript(ChoiceStateScript(), [self, finish](const QVariant& result) {
        if (self)
            finish(ChoiceStateFromScriptResult(result));
    });
    QTimer::singleShot(3000, this, [finish] { finish(ChoiceState::NoChoicePage); });
}

void QuizWindow::setFlagBannerInPage(bool flagged, const QString& bannerHtml)
{
    page_->runJavaScript(FlagBannerScript(flagged, bannerHtml));
}

void QuizWindow::controlsChanged()
{
    const QuizRun& state = engine_.state();
    if (chapterLabel->toolTip() != engine_.chapterText()) {
        SetTip(chapterLabel, engine_.chapterText());
        elideChapter();
    }
    SetText(counterLabel, engine_.recordsText());
    if (counterLabel->accessibleName() != engine_.recordsText())
        counterLabel->setAccessibleName(engine_.recordsText());
    for (int i = 0; i < 4; ++i)
        navigationButtons[size_t(i)]->setEnabled(engine_.navigationEnabled(i));
    editButton->setVisible(engine_.canEditCards());
    noteButton->setVisible(!engine_.handOver().NotesPath.isEmpty());
    for (int i = 0; i < 3; ++i)
        difficultyButtons[size_t(i)]->setChecked(state.DifficultyIndex == i);
    flagButton->setChecked(state.CardFlagged);
    SetFace(flagButton, state.CardFlagged ? QStringLiteral("flag_on") : QStringLiteral("flag_off"));
    SetText(flagButton, state.CardFlagged ? QStringLiteral("Flagged") : QStringLiteral("Flag"));

    answerButton->setVisible(engine_.answerButtonVisible());
    const bool offersAnswer = engine_.answerFace() == QLatin1Char('A') && !state.AnswerShown;
    SetFace(answerButton, offersAnswer ? QStringLiteral("answer_show") : QStringLiteral("answer_next"));
    SetText(answerButton, offersAnswer ? QStringLiteral("Answer") : QStringLiteral("Next"));
    SetTip(answerButton,
           offersAnswer ? QStringLiteral("Show the answer (Space)") : QStringLiteral("Next card (Space)"));

    questionAnswerButton->setVisible(engine_.orderButtonVisible());
    SetFace(questionAnswerButton, state.QASetting == QLatin1String("REVERSED") ? QStringLiteral("qa_reversed")
                                                                               : QStringLiteral("qa_normal"));

    const bool counting = engine_.countdownVisible();
    for (QLabel* label : timeLabels)
        label->setVisible(counting);
    SetText(timeLabels[1], engine_.countdownNumber());
    SetText(timeLabels[2], engine_.countdownUnit());
    counterLabel->setVisible(!counting);
}

void QuizWindow::elideChapter()
{
    chapterLabel->setText(TwoLineTitle(engine_.chapterText(), chapterLabel->fontMetrics(),
                                       std::max(40, chapterLabel->width())));
}

void QuizWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized())
        elideChapter();
}

void QuizWindow::tabOutOfPage(bool forward)
{
    QPointer<QuizWindow> self(this);
    page_->runJavaScript(PageTabScript(forward), [self, forward](const QVariant& moved) {
        if (!self || moved.toBool())
            return;
        // Past the page's last link: on to the window's controls below it, or back to the
        // toolbar above it.
        if (forward)
            self->viewButton->setFocus(Qt::TabFocusReason);
        else
            self->flagButton->setFocus(Qt::BacktabFocusReason);
    });
}

void QuizWindow::runFinished()
{
    showSummary(true);
}

void QuizWindow::reject()
{
    if (ending_)
        return;
    showSummary(false);
}

void QuizWindow::showSummary(bool seenEveryCard)
{
    ending_ = true;
    engine_.answerTimer().stop();
    const RunSummary summary = engine_.summary();
    // A run that never showed a card has nothing to sum up.
    if (summary.cardCount == 0) {
        QDialog::reject();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Wingnote"),
                                RunSummaryText(summary, seenEveryCard), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("runSummary"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    summaryBox_ = box;
    // Not a nested loop: the window closes once the box is answered.
    connect(box, &QDialog::finished, this, [this, seenEveryCard] {
        if (seenEveryCard)
            QDialog::accept();
        else
            QDialog::reject();
    });
    box->open();
}

void QuizWindow::setViewChoice(ViewChoice choice)
{
    WriteViewChoice(context_.settings, choice);
    const ColorScheme scheme = ApplyViewChoice(choice);
    page_->setBackgroundColor(PageColoursFor(scheme).pageBackground);
    engine_.setColorScheme(scheme);
}

void QuizWindow::reportFailure(const QString& message)
{
    QMessageBox::warning(this, QStringLiteral("Wingnote"), message);
}

// ---- commands ------------------------------------------------------------------------------

QString QuizHelpText(bool helicopterGroup, int rotorDirection)
{
    QString text = QStringLiteral(
        "About these 'easy/neutral/hard' settings: \r\n\r\nPlease make sure you know how this works. "
        "Our editors do not sort the cards by difficulty. Every card is 'Neutral' when the software is "
        "first installed, and a card only becomes 'easy' or 'hard' when you explicitly click easy or "
        "hard here (or back to neutral). This lets you sort the questions as you see fit.\r\n\r\n"
        "In the options screen before this one you can then choose to see, for example, only the "
        "questions you marked 'hard'.\r\n\r\n"
        "Your mark also decides when the card is due for review again: 'hard' tomorrow, 'neutral' at its "
        "present interval (three days at the least), 'easy' one step later (3, 7, 14, 30, 60, then at most "
        "120 days). Mark a card once, after you have tried to answer it.");
    if (helicopterGroup) {
        text += QStringLiteral("\r\n\r\nMain rotor: the cards of this helicopter are worded for the main-rotor "
                               "direction chosen on the options screen (%1 seen from above). Left and right, "
                               "up and down, more and less follow from it; a note under such an answer says so. "
                               "Go back to the options screen to change it; figures are not changed.")
                    .arg(rotorDirection == 1 ? QStringLiteral("clockwise") : QStringLiteral("counterclockwise"));
    }
    text += QStringLiteral(
        "\r\n\r\nKeys:\r\n"
        "Space: show the answer, then the next card\r\n"
        "Right / Left (or Backspace): next / previous card; Up / Down: first / last card\r\n"
        "E, N, H: mark the card Easy, Neutral or Hard; F: flag or unflag it\r\n"
        "T: your note on the card; Ctrl+E: edit the card (in a group of your own)\r\n"
        "Multiple choice: 1-4 or A-D pick a choice, Enter gives it as your answer, Enter again goes on\r\n"
        "Ctrl++ and Ctrl+- (or + and - on the keypad): larger and smaller text\r\n"
        "Tab: from the page to the window's buttons; Esc: end the run and see its summary");
    return text;
}

void QuizWindow::showHelp()
{
    QMessageBox::information(this, QStringLiteral("About 'Easy/Neutral/Hard'"),
                             QuizHelpText(engine_.wordsRotorTags(), engine_.rotorDirection()));
}

void QuizWindow::SaveSession()
{
    if (!context_.run.SessionsAvailable)
        return;
    const GroupFiles& groups = context_.groups;
    int line = 10;
    RunGuarded(this, QStringLiteral("imgSaveSession_Click"), kForm, line, [&] {
        const SessionParams params =
            QuizSessionParams(engine_, groups.current().GroupID,
                              isHelicopterCode(groups.catalog.CurrentGroupCode), groups.aircraft);
        line = 20;
        if (const Status saved = SaveQuizSession(context_.sessions, params); saved)
            QMessageBox::information(this, QStringLiteral("Wingnote"), QStringLiteral("Session saved."));
        else
            QMessageBox::warning(this, QStringLiteral("Wingnote"),
                                 QStringLiteral("The session could not be saved.\n%1\nThe previously saved session "
                                                "is unchanged.")
                                     .arg(saved.message()));
    });
}

} // namespace wn
