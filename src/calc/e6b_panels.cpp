/*
 * Builds the nineteen panel plans once, on the first call to E6BPanel, and hands out references to
 * them. Simple fills the fields that every panel shares: one single-box input row per caption and
 * an empty default for each result box. Variation and TemperaturePair start from Simple and then
 * replace or add rows, unit groups and captions, and BuildPanels adjusts single panels in place
 * afterwards. The array index of each plan is the panel number that RunE6BCalculation switches on
 * and that the window uses for list rows, stack pages and object names.
 */
#include "calc/e6b_panels.h"

#include <array>

namespace wn {

namespace {

using Line = QList<E6BResultPiece>;

// A result box is told apart from a caption by its index being 0 or more; the empty caption is
// never read for a box.
E6BResultPiece Box(int index)
{
    return {QString(), index};
}

// Index -1 marks a caption piece; the window treats any piece with a negative box as text.
E6BResultPiece Text(const QString& caption)
{
    return {caption, -1};
}

// Row i holds input box i, so for these panels the row and box numbers agree; unitGroup -1 means
// the row has no unit choice.
QList<E6BInputRow> OneBoxRows(const QStringList& captions)
{
    QList<E6BInputRow> rows;
    for (int i = 0; i < captions.size(); ++i)
        rows.append({{i}, captions[i], -1});
    return rows;
}

// inputCount follows the number of captions, so the runner reads exactly that many boxes.
// resultDefaults gets resultCount empty texts, which is what Clear writes back; panels that need
// other defaults overwrite the list afterwards.
E6BPanelPlan Simple(const QString& title, const QStringList& inputs, const QString& calculate,
                    const QString& clear, const QList<Line>& lines, int resultCount)
{
    E6BPanelPlan plan;
    plan.title = title;
    plan.inputCount = int(inputs.size());
    plan.inputRows = OneBoxRows(inputs);
    plan.calculateCaption = calculate;
    plan.clearCaption = clear;
    plan.resultLines = lines;
    plan.resultCount = resultCount;
    for (int i = 0; i < resultCount; ++i)
        plan.resultDefaults.append(QString());
    return plan;
}

// Simple gets no input captions here, so inputCount and inputRows are replaced. There are six
// boxes in two rows of three: boxes 0 to 2 hold latitude degrees, minutes and seconds, and 3 to 5
// hold longitude. This matches the argument order of the CalcVariation functions in the runner.
E6BPanelPlan Variation(const QString& title, const QString& region)
{
    E6BPanelPlan plan = Simple(title, {}, QStringLiteral("Calculate %1 Magnetic Variation").arg(region),
                               QStringLiteral("Clear %1 Magnetic Variation Values").arg(region),
                               {{Text(QStringLiteral("Calculated Variation = ")), Box(0)}}, 1);
    plan.inputCount = 6;
    plan.inputRows = {{{0, 1, 2}, QStringLiteral("Latitude (North Degrees)"), -1},
                      {{3, 4, 5}, QStringLiteral("Longitude (West Degrees)"), -1}};
    return plan;
}

// Temperature in degrees F or C, then a second input, results in F and C.
E6BPanelPlan TemperaturePair(const QString& title, int n, const QString& second, const QString& name,
                             const QString& clear)
{
    // Only the dewpoint caption is built with a space after the name, giving "Calculated Dewpoint
    // ="; the other names are inserted unchanged.
    E6BPanelPlan plan = Simple(title, {QStringLiteral("Temperature (OAT)"), second},
                               QStringLiteral("Calculate %1").arg(name), clear,
                               {{Text(QStringLiteral("Calculated %1 =").arg(name == QLatin1String("Dewpoint")
                                                                                 ? QStringLiteral("Dewpoint ")
                                                                                 : name)),
                                 Box(0), Text(QStringLiteral("°F or")), Box(1), Text(QStringLiteral("°C"))}},
                               2);
    // The temperature row uses unit group 0 (choice 0 is °F, choice 1 is °C). With unitName, n
    // gives object names such as "unitOption11_0".
    plan.inputRows[0].unitGroup = 0;
    plan.unitCaptions = {QStringLiteral("°F"), QStringLiteral("°C")};
    plan.unitName = QStringLiteral("unitOption%1").arg(n);
    return plan;
}

// Each position in this array is the panel number used everywhere else. Moving a plan changes what
// that list row computes, because RunE6BCalculation picks its formula by the same index.
std::array<E6BPanelPlan, kE6BCalculatorCount> BuildPanels()
{
    // Panels 0 and 1 share these four inputs, in the argument order of CalcWindSpeed and
    // CalcWindDirection: ground speed, true airspeed, course, heading.
    const QStringList windSpeedInputs = {QStringLiteral("Ground Speed"), QStringLiteral("True Airspeed"),
                                         QStringLiteral("Course "), QStringLiteral("Heading")};
    std::array<E6BPanelPlan, kE6BCalculatorCount> p;

    p[0] = Simple(QStringLiteral("Wind Speed"), windSpeedInputs, QStringLiteral("Calculate Wind Speed"),
                  QStringLiteral("Clear Wind Speed Values"),
                  {{Text(QStringLiteral("Calculated Wind Speed = ")), Box(0)}}, 1);
    p[1] = Simple(QStringLiteral("Wind Direction"), windSpeedInputs, QStringLiteral("Calculate Wind Direction"),
                  QStringLiteral("Clear Wind Direction Values"),
                  {{Text(QStringLiteral("Calculated Wind Direction = ")), Box(0)}}, 1);
    p[2] = Simple(QStringLiteral("Heading, Ground Speed, And Wind Correction Angle"),
                  {QStringLiteral("Wind Speed"), QStringLiteral("Wind Direction"), QStringLiteral("True Airspeed"),
                   QStringLiteral("Course")},
                  QStringLiteral("Calculate Heading, GS and WCA"), QStringLiteral("Clear Heading, GS and WCA Values"),
                  {{Text(QStringLiteral("Calculated Heading = ")), Box(0)},
                   {Text(QStringLiteral("Calculated Ground Speed = ")), Box(1)},
                   {Text(QStringLiteral("Calculated Wind Correction Angle = ")), Box(2)}},
                  3);
    p[3] = Simple(QStringLiteral("Course, Ground Speed, And Wind Correction Angle"),
                  {QStringLiteral("Wind Speed"), QStringLiteral("Wind Direction"), QStringLiteral("True Airspeed"),
                   QStringLiteral("Heading")},
                  QStringLiteral("Calculate Course, GS and WCA"), QStringLiteral("Clear Course, GS and WCA Values"),
                  {{Text(QStringLiteral("Calculated Course = ")), Box(0)},
                   {Text(QStringLiteral("Calculated Ground Speed = ")), Box(1)},
                   {Text(QStringLiteral("Calculated Wind Correction Angle = ")), Box(2)}},
                  3);
    // Panels 4 to 6 differ only in title and region text; the runner picks the regional formula by
    // panel number.
    p[4] = Variation(QStringLiteral("Magnetic Variation (Continental USA)"), QStringLiteral("CUSA"));
    p[5] = Variation(QStringLiteral("Magnetic Variation (Alaska)"), QStringLiteral("AK"));
    p[6] = Variation(QStringLiteral("Magnetic Variation (Western Europe)"), QStringLiteral("WE"));

    p[7] = Simple(QStringLiteral("Density Altitude"),
                  {QStringLiteral("Pressure Altitude (Ft) "), QStringLiteral("Actual Temperature")},
                  QStringLiteral("Calculate Density Altitude"), QStringLiteral("Clear Density Altitude Values"),
                  {{Text(QStringLiteral("Calculated Density Altitude = ")), Box(0)}}, 1);
    // Only the temperature row carries units. The runner treats choice 0 (F°) being checked as
    // "the temperature is in Fahrenheit".
    p[7].inputRows[1].unitGroup = 0;
    p[7].unitCaptions = {QStringLiteral("F°"), QStringLiteral("C°")};
    p[7].unitName = QStringLiteral("unitOption7");

    // There are four result boxes: 0 is the crosswind number, 1 the forward number, 2 the side
    // text and 3 the effect text. Line one places box 2 after box 0, and line two places box 3
    // after box 1. Because these lines have more than two pieces, the window lays them out as
    // sentences rather than a grid.
    p[8] = Simple(QStringLiteral("Runway Crosswinds"),
                  {QStringLiteral("Runway Compass Heading"), QStringLiteral("Wind (From) Compass Direction "),
                   QStringLiteral("Wind Speed In Knots or MPH ")},
                  QStringLiteral("Calculate Crosswind "), QStringLiteral("Clear Crosswind Values"),
                  {{Text(QStringLiteral("Calculated ")), Box(0), Text(QStringLiteral("Crosswind In Knots or MPH From")),
                    Box(2)},
                   {Text(QStringLiteral("Calculated")), Box(1), Text(QStringLiteral("Forward Ground Speed")), Box(3),
                    Text(QStringLiteral("In Knots or MPH "))}},
                  4);
    // Clear writes "ahead" and "loss" into the text boxes 2 and 3 and empties the two number
    // boxes; the overflow path in the runner uses the same defaults.
    p[8].resultDefaults = {QString(), QString(), QStringLiteral("ahead"), QStringLiteral("loss")};

    p[9] = Simple(QStringLiteral("Fahrenheit to Celsius"), {QStringLiteral("°F")}, QStringLiteral("Calculate Celsius"),
                  QStringLiteral("Clear Temperature Values"), {{Box(0), Text(QStringLiteral("°C"))}}, 1);
    p[10] = Simple(QStringLiteral("Celsius to Fahrenheit"), {QStringLiteral("°C")},
                   QStringLiteral("Calculate Fahrenheit"), QStringLiteral("Clear Temperature Values"),
                   {{Box(0), Text(QStringLiteral("°F"))}}, 1);

    p[11] = TemperaturePair(QStringLiteral("Wind Chill"), 11, QStringLiteral("Wind"), QStringLiteral("Wind Chill"),
                            QStringLiteral("Clear Wind Chill Values"));
    // A second unit group is added on the wind row. The captions appended after TemperaturePair's
    // °F and °C become choices 2 and 3, so units[2] being checked means the wind is in MPH.
    p[11].inputRows[1].unitGroup = 1;
    p[11].unitCaptions << QStringLiteral("MPH") << QStringLiteral("Knots ");
    p[12] = TemperaturePair(QStringLiteral("Heat Index"), 12, QStringLiteral("% Relative Humidity"),
                            QStringLiteral("Heat Index"), QStringLiteral("Clear Heat Index Values"));
    p[13] = TemperaturePair(QStringLiteral("Dewpoint"), 13, QStringLiteral("% Relative Humidity"),
                            QStringLiteral("Dewpoint"), QStringLiteral("Clear Dewpoint  Values"));

    p[14] = Simple(QStringLiteral("Relative Humidity"),
                   {QStringLiteral("Temperature (OAT)"), QStringLiteral("Dewpoint ")},
                   QStringLiteral("Calculate Relative Humidity"), QStringLiteral("Clear Relative Humidity Values"),
                   {{Text(QStringLiteral("Calculated Relative Humidity =")), Box(0), Text(QStringLiteral("%"))}}, 1);
    // Each row has its own group: choices 0 and 1 give the temperature unit, choices 2 and 3 the
    // dewpoint unit, and the runner reads units[0] and units[2].
    p[14].inputRows[0].unitGroup = 0;
    p[14].inputRows[1].unitGroup = 1;
    p[14].unitCaptions = {QStringLiteral("°F"), QStringLiteral("°C"), QStringLiteral("°F"), QStringLiteral("°C")};
    p[14].unitName = QStringLiteral("unitOption14");

    p[15] = Simple(QStringLiteral("Pressure Conversion"), {QStringLiteral("Pressure")},
                   QStringLiteral("Calculate Barometric Pressure"), QStringLiteral("Clear Barometric Pressure Values"),
                   {{Text(QStringLiteral("Converted Barometric Pressure =  ")), Box(0)}}, 1);
    // Choice 0 (Millibars) being checked means the input is in millibars; the runner then converts
    // to inches of mercury and appends " in Hg" to the result.
    p[15].inputRows[0].unitGroup = 0;
    p[15].unitCaptions = {QStringLiteral("Millibars"), QStringLiteral("Inches Mercury ")};
    p[15].unitName = QStringLiteral("unitOption15");

    p[16] = Simple(QStringLiteral("Miles Per Hour To Knots"), {QStringLiteral("MPH or Statute Miles")},
                   QStringLiteral("Calculate Knots"), QStringLiteral("Clear Speed/Distance Values"),
                   {{Text(QStringLiteral("Calculated Knots Or Nautical Miles = ")), Box(0)}}, 1);
    p[17] = Simple(QStringLiteral("Knots to Miles Per Hour"), {QStringLiteral("Knots or Nautical Miles")},
                   QStringLiteral("Calculate MPH"), QStringLiteral("Clear Speed/Distance Values"),
                   {{Text(QStringLiteral("Calculated MPH or Statute Miles = ")), Box(0)}}, 1);
    p[18] = Simple(QStringLiteral("True Airspeed"), {QStringLiteral("Indicated Airspeed"), QStringLiteral("MSL Altitude")},
                   QStringLiteral("Calculate True Airspeed"), QStringLiteral("Clear True Airspeed Values"),
                   {{Text(QStringLiteral("Calculated True Airspeed = ")), Box(0)}}, 1);
    return p;
}

} // namespace

// The static local is built on first use and lives for the rest of the program, so the returned
// reference stays valid. at() throws std::out_of_range for n outside 0 to 18, and the window
// checks the range before calling.
const E6BPanelPlan& E6BPanel(int n)
{
    static const std::array<E6BPanelPlan, kE6BCalculatorCount> panels = BuildPanels();
    return panels.at(static_cast<std::size_t>(n));
}

// Titles come in panel order, so list row k and stack page k show the same panel.
QStringList E6BCalculatorTitles()
{
    QStringList titles;
    for (int n = 0; n < kE6BCalculatorCount; ++n)
        titles.append(E6BPanel(n).title);
    return titles;
}

} // namespace wn
