/*
 * Builds the text of the three built-in help pages as HTML strings with CR LF between lines and no
 * final line end. All three pages share one meta charset line and one style block. They carry
 * placeholders in double braces, which WriteStaticPages fills through DoHTMLReplacements before
 * writing. pageBytes then adds the last CR LF and encodes the text as UTF-8, the charset the meta
 * line declares. The how-to-use page has no doctype, while the other two open with the HTML 4.01
 * one.
 */
#include "pages/static_pages.h"

#include "content/site.h"

#include <QStringList>

namespace wn {

namespace {

// Declares UTF-8, which must stay in step with pageBytes. The scheme handler also sends a charset
// with the reply, chosen by whether the bytes decode as UTF-8, so for these pages the two agree.
const QString kMeta = QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
// When a page starts with this doctype, PolicyPlace keeps it ahead of the injected policy meta.
// That match needs a doctype without '<' or '>' inside it, and this one has none.
const QString kDocType = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");

// Joins with CR LF between parts only: {'a','b'} gives 'a\r\nb'. A part may itself hold line ends,
// as the checklist sections do.
QString lines(const QStringList& parts)
{
    return parts.join(QStringLiteral("\r\n"));
}

} // namespace

// Shared by all three pages and placed inside their head. The policy's style-src allows
// 'unsafe-inline', so this block applies. The fonts are only named, not fetched, so font-src plays
// no part. It sets a light palette. PageFileForScheme inserts the scheme style just before
// </head>, after this block, so that style wins wherever its selectors are as specific as these.
QString StaticPageStyle()
{
    return QStringLiteral(
        "<style type=\"text/css\">\r\n"
        "body { font-family: Verdana, 'DejaVu Sans', sans-serif; font-size: 10.5pt; color: #1c2733;"
        " background: #ffffff; margin: 18px 28px; line-height: 1.45; }\r\n"
        "h1 { font-size: 17pt; color: #0b3d91; margin-bottom: 4px; }\r\n"
        "h2 { font-size: 13pt; color: #0b3d91; border-bottom: 1px solid #c9d8ee; padding-bottom: 3px;"
        " margin-top: 22px; }\r\n"
        "h3 { font-size: 11pt; color: #23497f; margin-bottom: 2px; }\r\n"
        "li { margin: 3px 0; }\r\n"
        ".key { font-family: 'DejaVu Sans Mono', monospace; background: #eef3fa; border: 1px solid #c9d8ee;"
        " border-radius: 3px; padding: 0 4px; }\r\n"
        ".note { background: #f4f8fd; border-left: 4px solid #3f7fd0; padding: 6px 10px; }\r\n"
        ".closing { text-align: center; font-size: 20pt; font-weight: bold; color: #0b3d91; margin-top: 26px; }\r\n"
        "</style>");
}

// Unlike the other two pages it has no doctype, so PolicyPlace finds nothing to skip and the
// policy meta goes first in the served file. The page holds no script element and no link.
// ResolvePage prefers a downloaded '-HowToUseDL.htm' over this text, so edits here are seen only
// when no downloaded copy lies in the temp folder.
QString HowToUsePage()
{
    // Each list entry becomes one output line. Adjacent literals inside one QStringLiteral call
    // join at compile time, so a paragraph stays on one line however it is wrapped here.
    // {{HTMLHEADER}} stays as written until DoHTMLReplacements fills it. Entities such as &hellip;
    // and &larr; keep the source text ASCII.
    return lines({
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Wingnote - How to Use this Software</title>"),
        kMeta,
        StaticPageStyle(),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("{{HTMLHEADER}}"),
        QStringLiteral("<h1>Welcome to Wingnote!</h1>"),
        QStringLiteral("<p>Wingnote is a series of electronic flashcards for pilots. Use it to prepare for a "
                       "training course, a job interview, an oral examination or a checkride on your aircraft: "
                       "every card asks one question the way an instructor or examiner would, and gives the "
                       "answer you should be able to explain in your own words.</p>"),
        QStringLiteral("<h2>Using this software</h2>"),
        QStringLiteral("<p>To choose a different aircraft, or to install another one, click "
                       "'Update/Select Aircraft' on the main menu. The same screen keeps your installed "
                       "aircraft up to date.</p>"),
        QStringLiteral("<p>To begin studying, click 'Study Flashcards'. A screen of options lets you customise "
                       "your study: pick the chapters, choose Easy, Neutral or Hard cards (or only the flagged "
                       "ones), search for a word such as <i>carburettor</i> or <i>V?e</i>, study in random order "
                       "or chapter by chapter, and decide when the answer appears: when you press the space bar, "
                       "at once, or after a few seconds of thinking time.</p>"),
        QStringLiteral("<p>There is no single best setting. Early on, go through a chapter in order; later, mix "
                       "everything in random order and concentrate on the cards you marked Hard. A study session "
                       "can be saved from the study window and resumed the next time you click "
                       "'Study Flashcards'.</p>"),
        QStringLiteral("<h2>Helicopters: the main-rotor direction</h2>"),
        QStringLiteral("<p>Seen from above, the main rotor of most training helicopters turns counterclockwise; on "
                       "others it turns clockwise, and every direction that follows from it is the other way "
                       "round: the pedal you press, the way the nose yaws, whether more or less power is needed. "
                       "For a helicopter, the options screen offers <b>Main Rotor: Counterclockwise</b> or "
                       "<b>Clockwise</b>. The cards are worded for the direction you choose there, and a note under "
                       "such an answer names it. The choice is kept for each aircraft. Figures and pictures are not "
                       "changed and generally show counterclockwise systems; always check with your instructor "
                       "and the approved flight manual.</p>"),
        QStringLiteral("<h2>What are Easy / Neutral / Hard / Flagged study cards?</h2>"),
        QStringLiteral("<p>Only you decide which cards are easy and which are hard: after reading an answer, mark "
                       "the card <b>Easy</b> when you knew it cold, <b>Hard</b> when you did not. Every card "
                       "starts as <b>Neutral</b>, and you can put it back there at any time.</p>"),
        QStringLiteral("<p><b>Flagged</b> cards are cards you want to look at again later, for example to ask "
                       "your instructor about them. A flag is independent of the Easy, Neutral and Hard "
                       "categories: a Hard card can be flagged, and so can an Easy one. Your marks are saved "
                       "at once and survive updates of the flashcards.</p>"),
        QStringLiteral("<h2>Scheduled reviews: the cards due today</h2>"),
        QStringLiteral("<p>Wingnote remembers when you last studied each card and brings it back when it is due, "
                       "after the Leitner box method: a card you know moves up to a longer interval, a card you "
                       "missed starts again at the bottom. Your marks decide:</p>"),
        QStringLiteral("<ul>"),
        QStringLiteral("<li><b>Hard</b>, or a wrong multiple-choice answer: the card is due again tomorrow.</li>"),
        QStringLiteral("<li><b>Neutral</b>: the card keeps its interval, three days at the least.</li>"),
        QStringLiteral("<li><b>Easy</b>, or a right multiple-choice answer: the card moves up one step, to 3, 7, "
                       "14, 30, 60 and at most 120 days.</li>"),
        QStringLiteral("<li>Looking at the answer without marking the card changes nothing, except that a new "
                       "card comes back tomorrow.</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<p>Cards you have never studied are <b>new</b>. The main menu shows how many cards of the "
                       "current aircraft are due today and how many are new. On the options screen, tick "
                       "<b>Due today (N)</b> to study only the due cards (N is their number), or choose the card "
                       "order <b>Due for review first</b>: the longest overdue cards first, then the new ones, then "
                       "the rest.</p>"),
        QStringLiteral("<p>Say the answer in your own words before you look, then mark the card once: Easy only "
                       "when your answer was complete and right. A short session every day, starting with the due "
                       "cards, keeps more than one long session before the exam.</p>"),
        QStringLiteral("<h2>My Progress</h2>"),
        QStringLiteral("<p>'My Progress' on the main menu shows, for each chapter of the current test, a bar of "
                       "new, Hard, Neutral and Easy cards with the number of cards due and flagged and your "
                       "multiple-choice score, and a chart of the cards you studied on each of the last 30 days. "
                       "<b>Export table as CSV...</b> saves the chapter table for a spreadsheet.</p>"),
        QStringLiteral("<p>The <b>readiness</b> figure is a count, not a forecast: the share of the test's cards "
                       "that you have studied and that are not due again yet, Easy cards counting fully and "
                       "Neutral cards half; Hard, due and new cards count nothing. It shows how much of the card "
                       "bank you are keeping up with. It cannot tell whether you will pass an oral exam or a "
                       "checkride (in EASA terms, the skill test or proficiency check): the examiner also asks you "
                       "to apply what you know to a situation, to manage its risks and to fly it. The "
                       "multiple-choice score counts every answer you have given, repeats included.</p>"),
        QStringLiteral("<p><b>Reset progress for this aircraft...</b> removes, after asking, the study history of "
                       "the current aircraft and sets all of its cards back to Neutral without a flag. Other "
                       "aircraft and your notes are kept. A reset cannot be undone.</p>"),
        QStringLiteral("<h2>Your own cards and notes</h2>"),
        QStringLiteral("<p>'Import cards&hellip;' on the main menu makes cards of your own from a file: CSV or TSV "
                       "(for example saved from a spreadsheet), the text export of a flashcard program, or a "
                       "KVTML file of KDE's Parley or KWordQuiz. A preview shows the cards before anything is "
                       "imported, and the report names every row that was skipped and why. The cards form a group "
                       "of your own, chosen like an aircraft with 'Change aircraft'; updates never change it.</p>"),
        QStringLiteral("<p>'Cards&hellip;' lists the cards of the current aircraft: search them, sort them by any "
                       "column and study the one you pick. In a group of your own you can also add, change, "
                       "duplicate and delete cards there, and change the card on the screen with <b>Edit</b> "
                       "(<span class=\"key\">Ctrl</span>+<span class=\"key\">E</span>) in the study window. The "
                       "publisher's cards cannot be changed. Nobody checks the cards you write: take figures from "
                       "the current flight manual and regulations, and ask your instructor to look them over.</p>"),
        QStringLiteral("<p>A <b>note</b> can go on any card, yours or the publisher's: press "
                       "<span class=\"key\">T</span> or click <b>Note</b> in the study window. It is shown under "
                       "the answer and kept when the cards are updated: a good place for what your instructor "
                       "added, or for where the answer stands in the flight manual.</p>"),
        QStringLiteral("<h2>Light or dark</h2>"),
        QStringLiteral("<p><b>View</b> at the bottom of the study window shows the cards <b>Light</b>, <b>Dark</b> "
                       "or as your desktop is set (<b>System</b>). The choice is kept for the next time.</p>"),
        QStringLiteral("<h2>The end of a run</h2>"),
        QStringLiteral("<p>When you press <span class=\"key\">ESC</span> or click <b>End</b>, or when you have "
                       "seen each card once in a run set to show the cards <i>Until I've seen each card once</i>, "
                       "a summary shows how many cards you "
                       "saw, which marks you changed, the flags you set or cleared, your multiple-choice answers "
                       "and the time spent. Closing it closes the study window.</p>"),
        QStringLiteral("<h2>Keyboard Shortcuts</h2>"),
        QStringLiteral("<p class=\"note\">If the keys seem to do nothing, click once inside the blue bar at the "
                       "bottom of the question/answer window, then try again.</p>"),
        QStringLiteral("<ul>"),
        QStringLiteral("<li><span class=\"key\">SPACE BAR</span> shows the answer, and pressed again moves on to "
                       "the next card: the quickest way through your cards.</li>"),
        QStringLiteral("<li><span class=\"key\">&larr;</span> and <span class=\"key\">&rarr;</span> (LEFT and RIGHT "
                       "arrows) move through the current card set one card at a time; "
                       "<span class=\"key\">&uarr;</span> and <span class=\"key\">&darr;</span> jump to the first "
                       "and the last card.</li>"),
        QStringLiteral("<li><span class=\"key\">F</span> flags or unflags the card.</li>"),
        QStringLiteral("<li><span class=\"key\">E</span>, <span class=\"key\">N</span> and <span class=\"key\">H</span> "
                       "classify the card as Easy, Neutral or Hard.</li>"),
        QStringLiteral("<li><span class=\"key\">+</span> and <span class=\"key\">&minus;</span> on the number pad "
                       "make the text larger or smaller.</li>"),
        QStringLiteral("<li><span class=\"key\">Ctrl</span>+<span class=\"key\">+</span> and "
                       "<span class=\"key\">Ctrl</span>+<span class=\"key\">&minus;</span> do the same from the "
                       "main keyboard.</li>"),
        QStringLiteral("<li>On a multiple-choice card, <span class=\"key\">1</span> to <span class=\"key\">4</span> "
                       "or <span class=\"key\">A</span> to <span class=\"key\">D</span> pick a choice and "
                       "<span class=\"key\">ENTER</span> gives it as your answer; <span class=\"key\">ENTER</span> "
                       "again goes on to the next card.</li>"),
        QStringLiteral("<li><span class=\"key\">T</span> writes a note on the card; "
                       "<span class=\"key\">Ctrl</span>+<span class=\"key\">E</span> edits a card of a group of "
                       "your own.</li>"),
        QStringLiteral("<li><span class=\"key\">TAB</span> moves from the card to the buttons of the window; "
                       "<span class=\"key\">ESC</span> ends the run and shows its summary.</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<p>The cards vary in difficulty and depth. Some answers are a single fact; others cover a "
                       "system or a procedure that an examiner expects you to explain step by step. For those, "
                       "learn the bullet points first and the details second: if you can name the points in "
                       "order, the explanation follows.</p>"),
        QStringLiteral("<p class=\"closing\">Tailwinds!</p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    });
}

// Its links point at the site from MakerSiteUrl. IsProgramPage returns false for such addresses,
// so they are not navigations the page may make by itself.
QString UpdateHelpPage()
{
    // Fetched once and used four times. It is pasted into href attributes and link text without
    // escaping, so it must hold no quote, '<' or '&'. The helpdesk address is the site with
    // 'helpdesk' appended directly: a site ending in 'x/' gives 'x/helpdesk'. The site value is
    // therefore expected to end with '/'.
    const QString site = MakerSiteUrl();
    // Opens with kDocType, so the policy meta is injected just after it. The '<BR>' after <body>
    // puts an empty line before the header placeholder.
    return lines({
        kDocType,
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Wingnote Publishing - Update Help</title>"),
        kMeta,
        StaticPageStyle(),
        QStringLiteral("</head>"),
        QStringLiteral("<body><BR>"),
        QStringLiteral("{{HTMLHEADER}}"),
        QStringLiteral("<h1>Is the update not working?</h1>"),
        QStringLiteral("<p>The built-in update checks for and installs updates of Wingnote and of your "
                       "flashcards, and new content such as another aircraft. It works on most systems "
                       "without any setting. When it does not, work through these steps:</p>"),
        QStringLiteral("<ol>"),
        QStringLiteral("<li>Make sure the computer is connected to the Internet: open any web site in your "
                       "browser.</li>"),
        QStringLiteral("<li>If it is, security, firewall or anti-virus software is most likely blocking Wingnote. "
                       "Tell it to let Wingnote connect: the update uses the web protocol (HTTP) on port 80.</li>"),
        QStringLiteral("<li>If that is ruled out, the update server may be down for a few minutes of maintenance. "
                       "Please try again later.</li>"),
        QStringLiteral("<li>Finally, download Wingnote from <a href=\"") + site + QStringLiteral("\">") + site +
            QStringLiteral("</a> and install it over your existing installation. Your flashcards and your marks "
                           "are kept.</li>"),
        QStringLiteral("</ol>"),
        QStringLiteral("<h2>Data security</h2>"),
        QStringLiteral("<p>The update sends no personal information: only the version of the program, which "
                       "aircraft you have installed and the release date of their flashcards.</p>"),
        QStringLiteral("<h2>Still stuck?</h2>"),
        QStringLiteral("<p>Our online helpdesk at <a href=\"") + site + QStringLiteral("helpdesk\">") + site +
            QStringLiteral("helpdesk</a> answers the common questions, and you can ask us there.</p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    });
}

// ResolvePage has no prepared name for the checklist, so this built-in text is always what is
// shown, even when a downloaded '-ChCheckDL.htm' exists. Its report link is a {{checkridereport}}
// placeholder inside href, filled by DoHTMLReplacements when WriteStaticPages writes the page.
QString ChecklistPage()
{
    // Builds one titled list. The heading and items are inserted as raw HTML, so an item may carry
    // markup or entities, and a literal '<' or '&' in them must already be escaped. Example: ('A',
    // {'x','y'}) gives '<h3>A</h3>\r\n<ul>\r\n<li>x</li>\r\n<li>y</li>\r\n</ul>'.
    auto section = [](const QString& heading, const QStringList& items) {
        QString text = QStringLiteral("<h3>") + heading + QStringLiteral("</h3>\r\n<ul>\r\n");
        for (const QString& item : items)
            text += QStringLiteral("<li>") + item + QStringLiteral("</li>\r\n");
        // No CR LF after </ul>: lines() puts the break before the next part. An empty item list
        // still gives '<ul>\r\n</ul>'.
        return text + QStringLiteral("</ul>");
    };
    // The <h2> entries placed between sections group them, and the <h3> headings the sections make
    // sit below those. The two closing <p> lines use inline style attributes, which
    // 'unsafe-inline' in the policy's style-src allows.
    return lines({
        kDocType,
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<title>Wingnote - Checkride Checklist</title>"),
        kMeta,
        StaticPageStyle(),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("{{HTMLHEADER}}"),
        QStringLiteral("<h1>pre-Checkride Checklist</h1>"),
        section(QStringLiteral("A few weeks or more before the checkride"),
                {QStringLiteral("Read the practical test standards or airman certification standards that apply "
                                "to your rating, and note every task the examiner can ask for."),
                 QStringLiteral("Ask your instructor for a mock checkride, oral and flight, flown exactly as the "
                                "real one will be."),
                 QStringLiteral("Study your flashcards daily in short sessions; mark what you miss as Hard and "
                                "return to it."),
                 QStringLiteral("Check that your medical certificate, student or pilot certificate and "
                                "endorsements will still be valid on the day."),
                 QStringLiteral("Book the examiner and the aircraft, and confirm the fee and how it is paid.")}),
        section(QStringLiteral("One week before"),
                {QStringLiteral("Study only your Hard and flagged cards, and the limitations and emergency "
                                "procedures of your aircraft."),
                 QStringLiteral("Fly at least once with your instructor: steep turns, stalls, engine failures "
                                "and landings to the standard."),
                 QStringLiteral("Go through the aircraft's maintenance records with a mechanic or your "
                                "instructor and mark the pages you will need to show."),
                 QStringLiteral("Ask the examiner which cross-country flight to plan and when it is "
                                "given to you.")}),
        section(QStringLiteral("The day before"),
                {QStringLiteral("Plan the cross-country flight completely: route, weight and balance, "
                                "performance, fuel, weather and NOTAMs, and alternates."),
                 QStringLiteral("Pack your documents and equipment using the lists below."),
                 QStringLiteral("Check the weather forecast for the day; decide early and tell the examiner if "
                                "it is unsuitable."),
                 QStringLiteral("Make sure the aircraft is fuelled and its squawks are signed off.")}),
        section(QStringLiteral("The night before"),
                {QStringLiteral("Stop studying early in the evening. A rested mind recalls more than a crammed one."),
                 QStringLiteral("Set two alarms, and lay out clothing suited to the flight."),
                 QStringLiteral("No alcohol: respect the regulations and your own standard, whichever is "
                                "stricter.")}),
        section(QStringLiteral("The morning of the checkride"),
                {QStringLiteral("Eat a proper breakfast and bring water and a snack."),
                 QStringLiteral("Get an updated weather briefing and update your flight plan."),
                 QStringLiteral("Arrive early, preflight thoroughly, and have the documents in order before the "
                                "examiner arrives.")}),
        section(QStringLiteral("With the examiner"),
                {QStringLiteral("Listen to the whole question before you answer; ask when it is not clear."),
                 QStringLiteral("Answer what was asked, then stop. \"I don't know, but I would look it up in the "
                                "POH, section 2\" is a good answer."),
                 QStringLiteral("Use checklists openly and fly the aircraft first, always."),
                 QStringLiteral("A manoeuvre that went wrong is not the end: say what went wrong, correct it "
                                "and carry on.")}),
        QStringLiteral("<h2>Materials, documents and equipment</h2>"),
        section(QStringLiteral("Aircraft documents"),
                {QStringLiteral("Airworthiness certificate and registration"),
                 QStringLiteral("Pilot's operating handbook or flight manual with the current weight and balance"),
                 QStringLiteral("Radio station licence where required")}),
        section(QStringLiteral("Aircraft maintenance records"),
                {QStringLiteral("Airframe, engine and propeller logbooks"),
                 QStringLiteral("Annual or 100-hour inspection, transponder and ELT checks, airworthiness "
                                "directives, marked for quick reference")}),
        section(QStringLiteral("Equipment"),
                {QStringLiteral("Current charts and airport information for the planned route"),
                 QStringLiteral("Plotter, flight computer (or the calculators of this program), kneeboard and pens"),
                 QStringLiteral("View-limiting device where the rating calls for one"),
                 QStringLiteral("Headset, flashlight and sunglasses")}),
        section(QStringLiteral("Personal documents and records"),
                {QStringLiteral("Photo identification, pilot or student certificate and medical certificate"),
                 QStringLiteral("Logbook with the required experience and instructor endorsements"),
                 QStringLiteral("Knowledge test report, application form and the examiner's fee")}),
        QStringLiteral("<h2>After the checkride</h2>"),
        QStringLiteral("<ul>"),
        QStringLiteral("<li><a href=\"{{checkridereport}}\">Tell us which questions the examiner asked</a>, "
                       "so that we can add them as flashcards for the pilots after you.</li>"),
        QStringLiteral("<li>Write down what went well and what you would do differently, while you still "
                       "remember it.</li>"),
        QStringLiteral("<li>Thank your instructor, and celebrate!</li>"),
        QStringLiteral("</ul>"),
        QStringLiteral("<p style=\"text-align:center\">Thank you for sending us your post-checkride reports.</p>"),
        QStringLiteral("<p style=\"text-align:center\"><b>Good luck on your checkride!</b></p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    });
}

} // namespace wn
