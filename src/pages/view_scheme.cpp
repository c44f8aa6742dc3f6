/*
 * Turns the stored View choice and the desktop's hint into the scheme pages are drawn in, and
 * produces that scheme's colours and the CSS that forces them onto generated pages. ReadViewChoice
 * and WriteViewChoice keep the choice as text through ViewChoiceText and ViewChoiceFromText.
 * EffectiveScheme uses the choice itself unless it is System, in which case DesktopScheme decides.
 * PageColoursFor is the single table of colours: PageColourPairs and PageSchemeStyle both read it,
 * so the pairs checked with ContrastRatio are the same colours the style block writes.
 */
#include "pages/view_scheme.h"

#include "util/settings_store.h"

#include <cmath>

namespace wn {

namespace {

// Reading and writing share these three names, so both reach the same stored entry.
const QString kApp = QStringLiteral("Wingnote");
const QString kSection = QStringLiteral("View");
const QString kKey = QStringLiteral("ColorScheme");

// Turns one sRGB channel in 0..1 into linear light: below the threshold it is a straight division,
// above it the power curve; 0.5 gives about 0.214, and 1.0 gives 1.0.
double Channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Gives "#rrggbb" for the CSS arguments; the HexRgb form drops alpha.
QString Css(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

} // namespace

// This is the text written to settings; System has no return of its own, so it falls through to
// "System".
QString ViewChoiceText(ViewChoice choice)
{
    switch (choice) {
    case ViewChoice::Light:
        return QStringLiteral("Light");
    case ViewChoice::Dark:
        return QStringLiteral("Dark");
    case ViewChoice::System:
        break;
    }
    return QStringLiteral("System");
}

ViewChoice ViewChoiceFromText(const QString& text)
{
    // Trimmed and matched without case, so " dark " reads as Dark; empty or unknown text gives
    // System, the same default ReadViewChoice passes.
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("Light"), Qt::CaseInsensitive) == 0)
        return ViewChoice::Light;
    if (word.compare(QLatin1String("Dark"), Qt::CaseInsensitive) == 0)
        return ViewChoice::Dark;
    return ViewChoice::System;
}

ViewChoice ReadViewChoice(const SettingsStore& settings)
{
    return ViewChoiceFromText(settings.get(kApp, kSection, kKey, QStringLiteral("System")));
}

void WriteViewChoice(SettingsStore& settings, ViewChoice choice)
{
    settings.put(kApp, kSection, kKey, ViewChoiceText(choice));
}

ColorScheme DesktopScheme(int desktopHint, const QColor& windowColor)
{
    // Any hint other than 1 or 2 falls back to the window colour; a lightness of exactly 0.5 is
    // not below 0.5, so it gives Light.
    if (desktopHint == 1)
        return ColorScheme::Light;
    if (desktopHint == 2)
        return ColorScheme::Dark;
    return windowColor.lightnessF() < 0.5 ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme EffectiveScheme(ViewChoice choice, ColorScheme desktop)
{
    // Only System defers to the desktop.
    switch (choice) {
    case ViewChoice::Light:
        return ColorScheme::Light;
    case ViewChoice::Dark:
        return ColorScheme::Dark;
    case ViewChoice::System:
        break;
    }
    return desktop;
}

double RelativeLuminance(const QColor& color)
{
    // Converted to RGB first so that colours held in another spec still give RGB channels; the
    // weights sum to 1, so white is 1.0 and black 0.0.
    const QColor rgb = color.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) + 0.0722 * Channel(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The larger luminance always goes on top, so argument order does not matter; white on black
    // gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

PageColours PageColoursFor(ColorScheme scheme)
{
    PageColours c;
    if (scheme == ColorScheme::Dark) {
        c.pageBackground = QColor(0x0d, 0x17, 0x22);
        c.hintText = QColor(0xe8, 0xf1, 0xfa);
        c.hintBackground = QColor(0x16, 0x2a, 0x40);
        c.cardBackground = QColor(0x1b, 0x24, 0x2f);
        c.cardText = QColor(0xe6, 0xed, 0xf3);
        c.mutedText = QColor(0xa9, 0xb4, 0xbf);
        c.linkText = QColor(0x7c, 0xc4, 0xff);
        c.rightText = QColor(0x7e, 0xe0, 0x8a);
        c.wrongText = QColor(0xff, 0x9a, 0x90);
        c.choiceHover = QColor(0x2a, 0x37, 0x46);
        c.focusRing = QColor(0xf0, 0xb4, 0x29);
        c.buttonBackground = QColor(0x11, 0x40, 0x59);
        c.buttonText = QColor(0xff, 0xff, 0xff);
    } else {
        c.pageBackground = QColor(0x00, 0x61, 0xb1);
        c.hintText = QColor(0xff, 0xff, 0xff);
        c.hintBackground = QColor(0x0b, 0x3d, 0x6e);
        c.cardBackground = QColor(0xff, 0xff, 0xff);
        c.cardText = QColor(0x00, 0x00, 0x00);
        c.mutedText = QColor(0x59, 0x59, 0x59);
        c.linkText = QColor(0x1a, 0x5f, 0x7a);
        c.rightText = QColor(0x2f, 0x6b, 0x12);
        c.wrongText = QColor(0x74, 0x19, 0x14);
        c.choiceHover = QColor(0xee, 0xee, 0xee);
        c.focusRing = QColor(0xc2, 0x5e, 0x00);
        // The feedback button keeps the same colours in both schemes.
        c.buttonBackground = QColor(0x11, 0x40, 0x59);
        c.buttonText = QColor(0xff, 0xff, 0xff);
    }
    return c;
}

std::vector<ColourPair> PageColourPairs(ColorScheme scheme)
{
    const PageColours c = PageColoursFor(scheme);
    // Each pair is a text and a background that the style block puts together, such as links on
    // the card and on a focused choice row, so a contrast check over this list covers what
    // PageSchemeStyle writes.
    return {{QStringLiteral("hint"), c.hintText, c.hintBackground},
            {QStringLiteral("card text"), c.cardText, c.cardBackground},
            {QStringLiteral("muted text"), c.mutedText, c.cardBackground},
            {QStringLiteral("link"), c.linkText, c.cardBackground},
            {QStringLiteral("right"), c.rightText, c.cardBackground},
            {QStringLiteral("wrong"), c.wrongText, c.cardBackground},
            {QStringLiteral("choice with focus"), c.cardText, c.choiceHover},
            {QStringLiteral("link on a choice row"), c.linkText, c.choiceHover},
            {QStringLiteral("feedback button"), c.buttonText, c.buttonBackground}};
}

QString PageSchemeStyle(ColorScheme scheme)
{
    const PageColours c = PageColoursFor(scheme);
    // The selectors match attributes the generated markup writes, such as the grey style of the
    // other choices and the writeanswer and wronganswer spans; !important lets them outrank inline
    // colours. Inside #wronganswer the inner span holds the correct count, and inside #writeanswer
    // the incorrect count, so each gets the opposite colour. One arg call fills at most nine
    // placeholders, so %10 survives the first call and the second call fills it.
    QString css = QStringLiteral(
        "<style>"
        // The instruction line and the flag banner stand on a band of their own, never on a cloud.
        "body>center{color:%1!important;background:%2;width:fit-content;margin:8px auto!important;"
        "padding:3px 12px;border-radius:4px}"
        "font[color=\"#FFFFFF\" i]{color:%1!important;background:%2;padding:2px 8px;border-radius:4px}"
        "ul[style^=\"color:#808080\"],li[style^=\"color:#808080\"],font[color=\"#606060\"]{color:%3!important}"
        "td[bgcolor=\"#FFFFFF\" i] a{color:%4}"
        "#writeanswer,#wronganswer span{color:%5!important}"
        "#wronganswer,#writeanswer span{color:%6!important}"
        "#writeanswer a,#wronganswer a{color:%4!important}"
        "tr.q:hover,tr.q:focus{background-color:%7!important}"
        "tr.q:focus,a:focus{outline:3px solid %8;outline-offset:-3px}"
        ".ReportIssueButton{background-color:%9!important;color:%10!important}"
        "</style>")
                      .arg(Css(c.hintText), Css(c.hintBackground), Css(c.mutedText), Css(c.linkText),
                           Css(c.rightText), Css(c.wrongText), Css(c.choiceHover), Css(c.focusRing),
                           Css(c.buttonBackground))
                      .arg(Css(c.buttonText));
    // Only the dark scheme repaints the body and the white card cells; in Light these keep the
    // colours written in the markup. This block comes after the first, so where both set a
    // property with equal weight, this one wins.
    if (scheme == ColorScheme::Dark) {
        css += QStringLiteral("<style>"
                              "html{color-scheme:dark}"
                              "body{background:%1!important;color:%2}"
                              "td[bgcolor=\"#000000\"]{background:%3!important}"
                              "td[bgcolor=\"#FFFFFF\" i],tr.q{background-color:%4!important;color:%2!important}"
                              "td[bgcolor=\"#FFFFFF\" i] font[color=\"#000000\"],td[bgcolor=\"#FFFFFF\" i] "
                              "font[color=\"black\" i]{color:%2!important}"
                              "tr.q:hover,tr.q:focus{background-color:%5!important}"
                              // The help pages: headings, links, key caps and notes.
                              "h1,h2,h3,.closing,a{color:%6!important}"
                              ".key,.note{background:%4!important;border-color:%3!important}"
                              "</style>")
                   .arg(Css(c.pageBackground), Css(c.cardText), Css(c.mutedText), Css(c.cardBackground),
                        Css(c.choiceHover), Css(c.linkText));
    }
    return css;
}

} // namespace wn
