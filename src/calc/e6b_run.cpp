/*
 * Turns the texts of one panel's input boxes into the texts of its result boxes. Read parses every
 * box into a float and collects notes about texts that were only partly numbers. An input that is
 * too large skips the formulas and fills the boxes with zeros or defaults. Otherwise the switch
 * calls the formula for panel n, and the whole and decimals lambdas format each result while
 * keeping its number for later checks. The notes and any panel-specific warnings are joined into
 * the hint, which is also logged under lcCalc.
 */
#include "calc/e6b_run.h"
#include "calc/calc_log.h"
#include "calc/e6b_formulas.h"
#include "calc/e6b_panels.h"
#include "calc/typed_number.h"

#include <QList>

#include <cmath>

namespace wn {

namespace {

// Wraps the trimmed text in typographic double quotes for use in a note.
QString Quoted(const QString& text)
{
    return QStringLiteral("\u201C%1\u201D").arg(text.trimmed());
}

// Reads every box; collects what the user should know about texts that were not plain
// numbers.
struct ReadInputs
{
    QList<float> values;
    QStringList notes;
    bool tooLarge = false;
};

// A value is appended for every box, including too-large ones, so value i always belongs to box i;
// boxes missing from inputs read as an empty text. A note is written only for a partial read, and
// a comma anywhere in the text adds the decimal-point advice.
ReadInputs Read(const QStringList& inputs, int count)
{
    ReadInputs read;
    for (int i = 0; i < count; ++i) {
        const QString text = i < inputs.size() ? inputs[i] : QString();
        const TypedNumber number = ReadTypedNumber(text);
        read.values.append(static_cast<float>(number.value));
        if (number.tooLarge) {
            read.tooLarge = true;
        } else if (number.partial) {
            QString note = QStringLiteral("%1 was read as %2.").arg(Quoted(text), QString::number(number.value));
            if (text.contains(QLatin1Char(',')))
                note += QStringLiteral(" Use \u201C.\u201D as decimal point.");
            read.notes.append(note);
        }
    }
    return read;
}

// An empty list counts as all zero.
bool AllZero(const QList<float>& values)
{
    for (float v : values)
        if (v != 0)
            return false;
    return true;
}

} // namespace

// NearestInteger rounds half away from zero, so 2.5 gives "3" and -2.5 gives "-3"; NaN and values
// beyond the int32 range give "0". No locale is applied.
QString FormatWhole(double value)
{
    return QString::number(NearestInteger(value));
}

// Group separators are dropped, so 1013.25 with two decimals stays "1013.25" rather than
// "1,013.25" in an English locale. A non-finite value is shown as zero with the requested
// decimals.
QString FormatDecimals(double value, int decimals, const QLocale& locale)
{
    if (!std::isfinite(value))
        value = 0;
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', decimals);
    // -0.04 shown with one decimal is plain zero, not "-0.0".
    if (text.startsWith(plain.negativeSign()) && plain.toDouble(text) == 0)
        text.remove(0, plain.negativeSign().size());
    return text;
}

E6BRunResult RunE6BCalculation(int n, const QStringList& inputs, const std::array<bool, 4>& units,
                               const QLocale& locale)
{
    const E6BPanelPlan& panel = E6BPanel(n);
    const ReadInputs read = Read(inputs, panel.inputCount);
    const QList<float>& in = read.values;
    // QList::value returns 0 for an index past the end, so a formula never reads outside the
    // parsed inputs.
    auto v = [&](int i) { return in.value(i); };
    // Member 0 is the first unit of the first group (F, or Millibars), member 2 the first
    // unit of the second group (MPH, or F for the dew point).
    const bool firstUnitA = units[0];
    const bool firstUnitB = units[2];

    E6BRunResult run;
    QStringList problems = read.notes;
    // Only panel 2 reads this list, through AllZero.
    QList<float> numbers; // the numeric results, for the checks below
    auto whole = [&](float x) {
        numbers.append(x);
        run.results.append(FormatWhole(x));
    };
    auto decimals = [&](float x, int places) {
        numbers.append(x);
        run.results.append(FormatDecimals(x, places, locale));
    };

    // For example, on panel 8 this gives "0", "0", "ahead", "loss"; on panel 4 the decimal
    // override turns box 0 into "0.0", and on panel 15 it becomes "0.00 in Hg" or "0.00
    // Millibars".
    if (read.tooLarge) {
        // Nothing sensible can come out; the formulas' answer to an overflow is 0.
        for (int i = 0; i < panel.resultCount; ++i)
            run.results.append(panel.resultDefaults.value(i).isEmpty() ? QStringLiteral("0")
                                                                       : panel.resultDefaults.value(i));
        if (n >= 4 && n <= 6)
            run.results[0] = FormatDecimals(0, 1, locale);
        if (n >= 15)
            run.results[0] = FormatDecimals(0, 2, locale);
        if (n == 15)
            run.results[0] += units[0] ? QStringLiteral(" in Hg") : QStringLiteral(" Millibars");
        run.hint = QStringLiteral("A number is too large to calculate with; the result is 0.");
        qCDebug(lcCalc, "E6B panel %d: %s", n, qUtf8Printable(run.hint));
        return run;
    }

    switch (n) {
    case 0:
        whole(CalcWindSpeed(v(0), v(1), v(2), v(3)));
        break;
    case 1:
        whole(CalcWindDirection(v(0), v(1), v(2), v(3)));
        break;
    case 2:
    case 3: {
        const auto r = n == 2 ? CalcHeadingGroundSpeed(v(0), v(1), v(2), v(3))
                              : CalcCourseGroundSpeed(v(0), v(1), v(2), v(3));
        for (float x : r)
            whole(x);
        // All three results being 0 while some input is not 0 is how the formula reports an
        // impossible triangle. The hint then blames a zero true airspeed (box 2) or a wind too
        // strong to hold the course. With every box empty or 0 no hint appears.
        if (n == 2 && AllZero(numbers) && !AllZero(in))
            problems.append(v(2) == 0 ? QStringLiteral("Enter a true airspeed above 0.")
                                      : QStringLiteral("The wind is too strong to hold this course at this "
                                                       "airspeed."));
        break;
    }
    case 4:
        decimals(CalcVariationCUSA(v(0), v(1), v(2), v(3), v(4), v(5)), 1);
        break;
    case 5:
        decimals(CalcVariationAlaska(v(0), v(1), v(2), v(3), v(4), v(5)), 1);
        break;
    case 6: {
        decimals(CalcVariationWesternEurope(v(0), v(1), v(2), v(3), v(4), v(5)), 1);
        // The same degrees, minutes and seconds the formula receives, made decimal: 51, 30, 0
        // gives 51.5.
        const double lat = double(v(0)) + v(1) / 60.0 + v(2) / 3600.0;
        const double lon = double(v(3)) + v(4) / 60.0 + v(5) / 3600.0;
        if (!IsInWesternEuropeModelArea(lat, lon))
            problems.append(QStringLiteral("This position lies outside the area of the model "
                                           "(35\u00B0 to 66\u00B0 N, 25\u00B0 W to 25\u00B0 E); "
                                           "enter east longitudes as negative numbers."));
        break;
    }
    case 7:
        whole(CalcDensityAltitude(v(0), v(1), firstUnitA));
        break;
    case 8: {
        // The two numbers fill boxes 0 and 1, then the side and effect texts go into boxes 2 and 3
        // unchanged.
        const CrosswindResult r = CalcCrosswind(v(0), v(1), v(2));
        whole(r.crosswind);
        whole(r.forward);
        run.results.append(QString::fromStdString(r.side));
        run.results.append(QString::fromStdString(r.effect));
        break;
    }
    case 9:
        whole(FahrenheitToCelsius(v(0)));
        break;
    case 10:
        whole(CelsiusToFahrenheit(v(0)));
        break;
    case 11:
        for (float x : CalcWindChill(v(0), v(1), firstUnitA, firstUnitB))
            whole(x);
        // The result is still shown; the hint only explains why it may look wrong.
        if (v(1) < 0)
            problems.append(QStringLiteral("The wind cannot be negative."));
        break;
    case 12:
        for (float x : CalcHeatIndex(v(0), v(1), firstUnitA))
            whole(x);
        break;
    case 13:
        for (float x : CalcDewpoint(v(0), v(1), firstUnitA))
            whole(x);
        if (v(1) <= 0)
            problems.append(QStringLiteral("The relative humidity must be above 0 %."));
        break;
    case 14:
        whole(CalcRelativeHumidity(v(0), v(1), firstUnitA, firstUnitB));
        break;
    case 15:
        decimals(ConvertPressure(v(0), firstUnitA), 2);
        // firstUnitA means the input was millibars, so the converted figure is in inches of
        // mercury.
        run.results[0] += firstUnitA ? QStringLiteral(" in Hg") : QStringLiteral(" Millibars");
        break;
    case 16:
        decimals(MphToKnots(v(0)), 2);
        break;
    case 17:
        decimals(KnotsToMph(v(0)), 2);
        break;
    case 18:
        decimals(CalcTrueAirspeed(v(0), v(1)), 2);
        break;
    default:
        break;
    }
    // The hint is empty when there were no notes and no warnings, and the window hides its label
    // in that case.
    run.hint = problems.join(QLatin1Char(' '));
    if (!run.hint.isEmpty())
        qCDebug(lcCalc, "E6B panel %d: %s", n, qUtf8Printable(run.hint));
    return run;
}

} // namespace wn
