// The E6B formulas against hand-computed cases and values worked out independently
// (vector wind triangles, the ISA atmosphere, published NWS tables, WMM2025 declinations).
#include "calc/e6b_formulas.h"
#include "support/test_environment.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace wn;

namespace {

// Pi to double precision, the reference for the radian results of ArcSin and ArcTan2.
const double kPi = 3.14159265358979323846;

// The tolerance is inclusive, so a tolerance of 0 demands exact equality. A NaN actual value
// always fails, because every comparison with NaN is false.
bool Near(double actual, double expected, double tolerance)
{
    return std::fabs(actual - expected) <= tolerance;
}

// This wraps Near in QVERIFY2, so a failure prints the expression text, its value and the expected
// value to 10 significant digits, and the tolerance. actual and expected are each evaluated twice,
// once for the check and once for the message, so arguments should have no side effects.
#define EXPECT_NEAR(actual, expected, tolerance)                                                              \
    QVERIFY2(Near((actual), (expected), (tolerance)),                                                          \
             qPrintable(QStringLiteral("%1 = %2, expected %3 +- %4")                                           \
                            .arg(QLatin1String(#actual))                                                       \
                            .arg(double(actual), 0, 'g', 10)                                                   \
                            .arg(double(expected), 0, 'g', 10)                                                 \
                            .arg(double(tolerance))))

} // namespace

// Each private slot runs as one case in declaration order. A slot with a _data twin runs once per
// row added there, reading its columns with QFETCH.
class TestE6BFormulas : public QObject
{
    Q_OBJECT
private slots:
    void nearestInteger_data();
    void nearestInteger();
    void arcSinAndPower();

    void windSpeed_data();
    void windSpeed();
    void windDirection_data();
    void windDirection();
    void headingGroundSpeed_data();
    void headingGroundSpeed();
    void headingAtTheArcSinLimit();
    void courseGroundSpeed_data();
    void courseGroundSpeed();
    void windTriangleBothWays_data();
    void windTriangleBothWays();

    void variation_data();
    void variation();

    void densityAltitude_data();
    void densityAltitude();
    void crosswind_data();
    void crosswind();
    void temperatureConversion_data();
    void temperatureConversion();
    void windChill_data();
    void windChill();
    void heatIndex_data();
    void heatIndex();
    void dewpoint_data();
    void dewpoint();
    void relativeHumidity_data();
    void relativeHumidity();
    void pressure_data();
    void pressure();
    void speedConversion_data();
    void speedConversion();
    void trueAirspeed_data();
    void trueAirspeed();
    void overflowGivesZero();
};

void TestE6BFormulas::nearestInteger_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("expected");
    // Halves round away from zero in both directions: 2.5 gives 3, -2.5 gives -3 and -0.5 gives
    // -1, while 0.49 and -0.49 give 0.
    QTest::newRow("half rounds up") << 2.5 << 3;
    QTest::newRow("negative half rounds away from zero") << -2.5 << -3;
    QTest::newRow("minus one half") << -0.5 << -1;
    QTest::newRow("just below half") << 0.49 << 0;
    QTest::newRow("small negative") << -0.49 << 0;
    // NearestInteger does not wrap angles: 359.5 gives 360.
    QTest::newRow("359.5 becomes 360") << 359.5 << 360;
    // Values outside the int range, NaN and infinity all give 0 instead of an undefined
    // conversion.
    QTest::newRow("beyond 32 bits") << 1e12 << 0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
}

void TestE6BFormulas::nearestInteger()
{
    QFETCH(double, x);
    QFETCH(int, expected);
    QCOMPARE(NearestInteger(x), expected);
}

void TestE6BFormulas::arcSinAndPower()
{
    EXPECT_NEAR(ArcSin(1.0), kPi / 2, 1e-12);
    EXPECT_NEAR(ArcSin(-1.0), -kPi / 2, 1e-12);
    EXPECT_NEAR(ArcSin(0.5), kPi / 6, 1e-12);
    // ArcSin returns 0 for arguments outside [-1, 1] rather than NaN, even just past 1.
    QCOMPARE(ArcSin(1.0001), 0.0);
    // ArcTan2 takes y then x, like std::atan2: (0, -1) is pi and (0, 0) gives 0.
    QCOMPARE(ArcTan2(0, 0), 0.0);
    EXPECT_NEAR(ArcTan2(0, -1), kPi, 1e-12);
    EXPECT_NEAR(Power(2, 10), 1024, 1e-9);
    // Power gives 0 where the real result is undefined, as for a cube root of -8, and 0 squared is
    // 0.
    QCOMPARE(Power(0, 2), 0.0);
    QCOMPARE(Power(-8, 1.0 / 3), 0.0);
}

// Wind speed and direction from ground speed, true airspeed, course and heading.
void TestE6BFormulas::windSpeed_data()
{
    // The columns are float, so each streamed literal needs the f suffix: QtTest checks every
    // value against its column's type. Expected results are double and are compared within 0.01.
    QTest::addColumn<float>("gs");
    QTest::addColumn<float>("tas");
    QTest::addColumn<float>("course");
    QTest::addColumn<float>("heading");
    QTest::addColumn<double>("expected");
    // By the law of cosines, sqrt(100² + 120² − 2·100·120·cos 10°) = sqrt(764.6) ≈ 27.65.
    QTest::newRow("10 degrees of correction") << 100.f << 120.f << 90.f << 100.f << 27.65;
    QTest::newRow("no wind") << 120.f << 120.f << 45.f << 45.f << 0.0;
    // With the heading equal to the course, the wind lies along the track, so its speed is |GS −
    // TAS|: 20 here and 25 in the next row.
    QTest::newRow("pure headwind") << 80.f << 100.f << 270.f << 270.f << 20.0;
    QTest::newRow("pure tailwind") << 125.f << 100.f << 10.f << 10.f << 25.0;
    // Vector triangle: 20 kt from 045, course 090, TAS 120 gives heading 83.23, GS 105.02.
    QTest::newRow("worked triangle") << 105.0216f << 120.f << 90.f << 83.2319f << 20.0;
    QTest::newRow("across north") << 97.9796f << 100.f << 0.f << 11.537f << 20.0;
}

void TestE6BFormulas::windSpeed()
{
    QFETCH(float, gs);
    QFETCH(float, tas);
    QFETCH(float, course);
    QFETCH(float, heading);
    QFETCH(double, expected);
    EXPECT_NEAR(CalcWindSpeed(gs, tas, course, heading), expected, 0.01);
}

void TestE6BFormulas::windDirection_data()
{
    QTest::addColumn<float>("gs");
    QTest::addColumn<float>("tas");
    QTest::addColumn<float>("course");
    QTest::addColumn<float>("heading");
    QTest::addColumn<double>("expected");
    // A tailwind blows from course + 180, so 90 gives 270 and 350 wraps to 170.
    QTest::newRow("tailwind is course plus 180") << 120.f << 100.f << 90.f << 90.f << 270.0;
    QTest::newRow("tailwind wraps past 360") << 120.f << 100.f << 350.f << 350.f << 170.0;
    // 180 + 180 is reported as 360, not 0.
    QTest::newRow("full circle stays 360") << 150.f << 100.f << 180.f << 180.f << 360.0;
    // A headwind comes from the course itself.
    QTest::newRow("headwind is the course") << 80.f << 100.f << 90.f << 90.f << 90.0;
    QTest::newRow("worked triangle") << 105.0216f << 120.f << 90.f << 83.2319f << 45.0;
    QTest::newRow("wind from the east") << 97.9796f << 100.f << 0.f << 11.537f << 90.0;
    QTest::newRow("north across zero") << 139.1941f << 140.f << 210.f << 216.1506f << 300.0;
}

void TestE6BFormulas::windDirection()
{
    QFETCH(float, gs);
    QFETCH(float, tas);
    QFETCH(float, course);
    QFETCH(float, heading);
    QFETCH(double, expected);
    // Directions are compared within 0.05°, five times looser than the speeds.
    EXPECT_NEAR(CalcWindDirection(gs, tas, course, heading), expected, 0.05);
}

// Independent values from a vector triangle: the air vector's cross component cancels the
// wind's cross component on the course.
void TestE6BFormulas::headingGroundSpeed_data()
{
    QTest::addColumn<float>("ws");
    QTest::addColumn<float>("wd");
    QTest::addColumn<float>("tas");
    QTest::addColumn<float>("course");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("gs");
    QTest::addColumn<double>("wca");
    // The correction angle is asin(20·sin 90° / 100) = 11.537°, and GS = 100·cos 11.537° − 20·cos
    // 90° = 97.98. r[2] is heading minus course.
    QTest::newRow("course 0, wind from 90") << 20.f << 90.f << 100.f << 0.f << 11.537 << 97.980 << 11.537;
    // Heading minus course is negative when the wind comes from the left: 83.232 − 90 = −6.768.
    QTest::newRow("wind from the left") << 20.f << 45.f << 120.f << 90.f << 83.232 << 105.022 << -6.768;
    QTest::newRow("behind the beam") << 15.f << 300.f << 140.f << 210.f << 216.151 << 139.194 << 6.151;
    QTest::newRow("quartering tailwind") << 30.f << 180.f << 150.f << 45.f << 53.130 << 169.706 << 8.130;
    // Heading 353.508 is 5 − 11.492 wrapped into [0, 360), while r[2] stays signed at −11.492.
    QTest::newRow("heading wraps below 0") << 20.f << 270.f << 100.f << 5.f << 353.508 << 99.738 << -11.492;
    QTest::newRow("calm") << 0.f << 0.f << 110.f << 123.f << 123.0 << 110.0 << 0.0;
    // Each impossible triangle gives 0 for all three results. The cases are a cross component
    // above TAS (150 against 100), no airspeed, and a headwind that would make the ground speed
    // negative.
    QTest::newRow("crosswind too strong") << 150.f << 90.f << 100.f << 0.f << 0.0 << 0.0 << 0.0;
    QTest::newRow("no airspeed") << 20.f << 90.f << 0.f << 0.f << 0.0 << 0.0 << 0.0;
    QTest::newRow("headwind faster than the aircraft") << 150.f << 0.f << 100.f << 0.f << 0.0 << 0.0 << 0.0;
}

void TestE6BFormulas::headingGroundSpeed()
{
    QFETCH(float, ws);
    QFETCH(float, wd);
    QFETCH(float, tas);
    QFETCH(float, course);
    QFETCH(double, heading);
    QFETCH(double, gs);
    QFETCH(double, wca);
    const auto r = CalcHeadingGroundSpeed(ws, wd, tas, course);
    EXPECT_NEAR(r[0], heading, 0.01);
    EXPECT_NEAR(r[1], gs, 0.01);
    EXPECT_NEAR(r[2], wca, 0.01);
}

void TestE6BFormulas::headingAtTheArcSinLimit()
{
    // A beam wind exactly as fast as the aircraft: the only heading is straight into it.
    const auto r = CalcHeadingGroundSpeed(100, 90, 100, 0);
    // The correction angle's sine is exactly 1, so the heading is course + 90 and GS = 100·cos 90°
    // − 0 = 0. Even at this edge of ArcSin's domain, r[2] must be a number.
    EXPECT_NEAR(r[0], 90.0, 1e-3);
    EXPECT_NEAR(r[1], 0.0, 1e-3);
    QVERIFY(std::isfinite(r[2]));
}

void TestE6BFormulas::courseGroundSpeed_data()
{
    QTest::addColumn<float>("ws");
    QTest::addColumn<float>("wd");
    QTest::addColumn<float>("tas");
    QTest::addColumn<float>("heading");
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("gs");
    QTest::addColumn<double>("wca");
    // This is the inverse of the first heading row: flying 11.54 in that wind tracks 0.003. Here
    // r[2] is course minus heading, −11.537, the opposite sign convention to
    // CalcHeadingGroundSpeed.
    QTest::newRow("back to course 0") << 20.f << 90.f << 100.f << 11.54f << 0.003 << 97.979 << -11.537;
    // 2 − 5.001 wraps to 356.999.
    QTest::newRow("wind from the right past 360") << 8.75f << 92.f << 100.f << 2.f << 356.999 << 100.382 << -5.001;
    QTest::newRow("wind from the left") << 20.f << 45.f << 120.f << 96.77f << 105.075 << 108.764 << 8.305;
    QTest::newRow("pure tailwind") << 20.f << 270.f << 100.f << 90.f << 90.0 << 120.0 << 0.0;
    // A 150 kt headwind against TAS 100 carries the aircraft backwards: course 180, GS 50, r[2]
    // 180.
    QTest::newRow("headwind faster than the aircraft") << 150.f << 0.f << 100.f << 0.f << 180.0 << 50.0 << 180.0;
    // With no airspeed the aircraft moves with the wind, toward 270 at 20 kt, and 270 − 0 is
    // reported as −90.
    QTest::newRow("no airspeed drifts with the wind") << 20.f << 90.f << 0.f << 0.f << 270.0 << 20.0 << -90.0;
}

void TestE6BFormulas::courseGroundSpeed()
{
    QFETCH(float, ws);
    QFETCH(float, wd);
    QFETCH(float, tas);
    QFETCH(float, heading);
    QFETCH(double, course);
    QFETCH(double, gs);
    QFETCH(double, wca);
    const auto r = CalcCourseGroundSpeed(ws, wd, tas, heading);
    // Only here is the course pinned to [0, 360), so 360 must never be returned.
    QVERIFY(r[0] >= 0 && r[0] < 360);
    EXPECT_NEAR(r[0], course, 0.01);
    EXPECT_NEAR(r[1], gs, 0.01);
    EXPECT_NEAR(r[2], wca, 0.01);
}

// Whatever calculator 2 finds, calculators 0, 1 and 3 must lead back to the start.
void TestE6BFormulas::windTriangleBothWays_data()
{
    QTest::addColumn<float>("ws");
    QTest::addColumn<float>("wd");
    QTest::addColumn<float>("tas");
    QTest::addColumn<float>("course");
    QTest::newRow("light wind ahead right") << 12.f << 30.f << 95.f << 350.f;
    QTest::newRow("strong wind from behind") << 45.f << 200.f << 160.f << 20.f;
    QTest::newRow("beam wind") << 25.f << 180.f << 120.f << 90.f;
    QTest::newRow("jet stream") << 120.f << 250.f << 450.f << 75.f;
}

void TestE6BFormulas::windTriangleBothWays()
{
    QFETCH(float, ws);
    QFETCH(float, wd);
    QFETCH(float, tas);
    QFETCH(float, course);
    // The heading solution is narrowed to float and fed into the other three formulas. Each must
    // recover the wind and the course within 0.01.
    const auto solved = CalcHeadingGroundSpeed(ws, wd, tas, course);
    const float heading = solved[0];
    const float gs = solved[1];
    EXPECT_NEAR(CalcWindSpeed(gs, tas, course, heading), ws, 0.01);
    EXPECT_NEAR(CalcWindDirection(gs, tas, course, heading), wd, 0.01);
    const auto flown = CalcCourseGroundSpeed(ws, wd, tas, heading);
    // std::remainder folds the difference into [−180, 180], so courses of 359.999 and 0 count as
    // 0.001 apart.
    EXPECT_NEAR(std::remainder(flown[0] - course, 360.0), 0.0, 0.01);
    EXPECT_NEAR(flown[1], gs, 0.01);
    // The two solvers report the correction angle with opposite signs: heading − course against
    // course − heading.
    EXPECT_NEAR(flown[2], -solved[2], 0.01);
}

// Positions as degrees, minutes, seconds north and west. The Western Europe references are
// WMM2025 declinations for 2027.0; the other two models are older fits, checked for their
// own values, their sign convention (west positive) and the minutes and seconds.
void TestE6BFormulas::variation_data()
{
    QTest::addColumn<int>("region"); // 0 CUSA, 1 Alaska, 2 Western Europe
    // Degrees, minutes and seconds of latitude, then of longitude.
    QTest::addColumn<QList<float>>("position");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    using P = QList<float>;
    QTest::newRow("CUSA New York, westerly") << 0 << P{40, 42, 0, 74, 0, 0} << 12.79 << 0.02;
    QTest::newRow("CUSA Seattle, easterly") << 0 << P{47, 36, 0, 122, 18, 0} << -20.15 << 0.02;
    // 60 seconds must carry into the next minute, so 40°29'60" equals 40°30'.
    QTest::newRow("CUSA minutes and seconds") << 0 << P{40, 29, 60, 75, 14, 60} << 11.634 << 0.005;
    QTest::newRow("Alaska Anchorage") << 1 << P{61, 12, 0, 149, 54, 0} << -24.78 << 0.02;
    QTest::newRow("Alaska minutes and seconds") << 1 << P{61, 29, 60, 150, 14, 60} << -24.748 << 0.005;
    QTest::newRow("WE London") << 2 << P{51, 30, 0, 0, 7, 48} << -1.25 << 0.2;
    // An east longitude is entered with all three parts negated, for example −2, −21, 0 for 2°21'
    // E.
    QTest::newRow("WE Paris, east as negative west") << 2 << P{48, 51, 0, -2, -21, 0} << -2.12 << 0.2;
    QTest::newRow("WE Madrid") << 2 << P{40, 25, 12, 3, 42, 0} << -0.69 << 0.2;
    QTest::newRow("WE Lisbon") << 2 << P{38, 43, 12, 9, 8, 24} << 0.86 << 0.2;
    QTest::newRow("WE Dublin") << 2 << P{53, 21, 0, 6, 15, 36} << 1.11 << 0.2;
    QTest::newRow("WE Berlin") << 2 << P{52, 31, 12, -13, -24, 0} << -5.21 << 0.2;
    QTest::newRow("WE Rome") << 2 << P{41, 54, 0, -12, -30, 0} << -4.09 << 0.2;
    QTest::newRow("WE Oslo") << 2 << P{59, 54, 36, -10, -45, 0} << -5.11 << 0.2;
    // Reykjavik allows 0.4°, twice the tolerance of the other Western Europe rows.
    QTest::newRow("WE Reykjavik") << 2 << P{64, 7, 48, 21, 54, 0} << 10.96 << 0.4;
}

void TestE6BFormulas::variation()
{
    QFETCH(int, region);
    QFETCH(QList<float>, position);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    const auto& p = position;
    // Any region other than 0 or 1 falls through to the Western Europe fit.
    const float value = region == 0   ? CalcVariationCUSA(p[0], p[1], p[2], p[3], p[4], p[5])
                        : region == 1 ? CalcVariationAlaska(p[0], p[1], p[2], p[3], p[4], p[5])
                                      : CalcVariationWesternEurope(p[0], p[1], p[2], p[3], p[4], p[5]);
    EXPECT_NEAR(value, expected, tolerance);
}

// Exact ISA: the density altitude is the standard-atmosphere height of the same density.
void TestE6BFormulas::densityAltitude_data()
{
    QTest::addColumn<float>("pressureAltitude");
    QTest::addColumn<float>("temperature");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<double>("expected");
    QTest::newRow("sea level standard") << 0.f << 15.f << false << 0.0;
    QTest::newRow("5000 ft at 30 C") << 5000.f << 30.f << false << 7800.7;
    // 86 F is 30 C, so the Fahrenheit flag must give the same 7800.7 ft.
    QTest::newRow("5000 ft at 86 F") << 5000.f << 86.f << true << 7800.7;
    // 5.094 C is the ISA temperature at 5000 ft (15 − 1.9812 × 5), so the density altitude equals
    // the pressure altitude.
    QTest::newRow("5000 ft standard") << 5000.f << 5.094f << false << 5000.0;
    QTest::newRow("8000 ft at 25 C") << 8000.f << 25.f << false << 10897.8;
    QTest::newRow("hot sea level") << 0.f << 40.f << false << 2815.7;
    QTest::newRow("cold 10000 ft") << 10000.f << -20.f << false << 8133.0;
    // 14 F is −10 C, colder than the ISA 9.06 C at 3000 ft, so the density altitude falls below
    // the pressure altitude, to 640.7.
    QTest::newRow("cold below standard") << 3000.f << 14.f << true << 640.7;
}

void TestE6BFormulas::densityAltitude()
{
    QFETCH(float, pressureAltitude);
    QFETCH(float, temperature);
    QFETCH(bool, fahrenheit);
    QFETCH(double, expected);
    // The expected altitudes are matched within 1 ft.
    EXPECT_NEAR(CalcDensityAltitude(pressureAltitude, temperature, fahrenheit), expected, 1.0);
}

void TestE6BFormulas::crosswind_data()
{
    QTest::addColumn<float>("runway");
    QTest::addColumn<float>("windFrom");
    QTest::addColumn<float>("speed");
    QTest::addColumn<double>("cross");
    QTest::addColumn<double>("forward");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("effect");
    // Runway 10 with wind from 350 is 20° off on the left. The cross component is 20·sin 20° =
    // 6.840 and the forward one 20·cos 20° = 18.794; being a headwind, it is a "loss".
    QTest::newRow("wind from the left across north") << 10.f << 350.f << 20.f << 6.840 << 18.794 << "left" << "loss";
    QTest::newRow("straight from behind") << 90.f << 270.f << 20.f << 0.0 << 20.0 << "none" << "gain";
    QTest::newRow("straight down the runway") << 180.f << 180.f << 20.f << 0.0 << 20.0 << "none" << "loss";
    // At 30° off, the cross component is 20·sin 30° = 10 and the forward one 20·cos 30° = 17.321.
    QTest::newRow("30 degrees right") << 270.f << 300.f << 20.f << 10.0 << 17.321 << "right" << "loss";
    QTest::newRow("right across north") << 360.f << 10.f << 20.f << 3.473 << 19.696 << "right" << "loss";
    // Wind 110° off the runway is behind the beam. The forward component 15·|cos 110°| = 5.130 is
    // reported positive with the effect "gain", and the cross component is 15·sin 110° = 14.095.
    QTest::newRow("right and behind") << 90.f << 200.f << 15.f << 14.095 << 5.130 << "right" << "gain";
    QTest::newRow("left and behind") << 90.f << 340.f << 15.f << 14.095 << 5.130 << "left" << "gain";
    // 550 acts as 190, directly behind runway 10: no cross component and a full tailwind.
    QTest::newRow("direction typed past 360") << 10.f << 550.f << 20.f << 0.0 << 20.0 << "none" << "gain";
}

void TestE6BFormulas::crosswind()
{
    QFETCH(float, runway);
    QFETCH(float, windFrom);
    QFETCH(float, speed);
    QFETCH(double, cross);
    QFETCH(double, forward);
    QFETCH(QString, side);
    QFETCH(QString, effect);
    // crosswind and forward are magnitudes. side and effect are std::string and are converted for
    // QCOMPARE.
    const CrosswindResult r = CalcCrosswind(runway, windFrom, speed);
    EXPECT_NEAR(r.crosswind, cross, 0.001);
    EXPECT_NEAR(r.forward, forward, 0.001);
    QCOMPARE(QString::fromStdString(r.side), side);
    QCOMPARE(QString::fromStdString(r.effect), effect);
}

void TestE6BFormulas::temperatureConversion_data()
{
    QTest::addColumn<float>("fahrenheit");
    QTest::addColumn<float>("celsius");
    QTest::newRow("freezing") << 32.f << 0.f;
    QTest::newRow("boiling") << 212.f << 100.f;
    QTest::newRow("minus 40 is minus 40") << -40.f << -40.f;
    QTest::newRow("body temperature") << 98.6f << 37.f;
    QTest::newRow("ISA sea level") << 59.f << 15.f;
}

void TestE6BFormulas::temperatureConversion()
{
    QFETCH(float, fahrenheit);
    QFETCH(float, celsius);
    // The same pair is checked in both directions within 1e-4.
    EXPECT_NEAR(FahrenheitToCelsius(fahrenheit), celsius, 1e-4);
    EXPECT_NEAR(CelsiusToFahrenheit(celsius), fahrenheit, 1e-4);
}

// The Siple-Passel wind chill of the pre-2001 NWS chart (0 F at 15 MPH reads -31 F).
void TestE6BFormulas::windChill_data()
{
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("wind");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<bool>("mph");
    QTest::addColumn<double>("chillF");
    QTest::addColumn<double>("chillC");
    // r[0] is the chill in F and r[1] in C, whatever unit the input used. mph false means the wind
    // is in knots.
    QTest::newRow("0 F at 15 MPH") << 0.f << 15.f << true << true << -31.28 << -35.16;
    QTest::newRow("10 F at 20 MPH") << 10.f << 20.f << true << true << -24.33 << -31.29;
    QTest::newRow("same in knots") << 0.f << 13.02587f << true << false << -31.28 << -35.16;
    QTest::newRow("same in Celsius") << -17.7778f << 15.f << false << true << -31.28 << -35.16;
    // At 4 MPH the chill is nearly the air temperature, 32.05. Below that, as at 3 MPH and calm,
    // the air temperature is returned unchanged.
    QTest::newRow("4 MPH is the air temperature") << 32.f << 4.f << true << true << 32.05 << 0.03;
    QTest::newRow("calm adds no chill") << 32.f << 0.f << true << true << 32.0 << 0.0;
    QTest::newRow("light air adds no chill") << 20.f << 3.f << true << true << 20.0 << -6.667;
    // A negative wind gives 0 in both units.
    QTest::newRow("negative wind") << 20.f << -5.f << true << true << 0.0 << 0.0;
}

void TestE6BFormulas::windChill()
{
    QFETCH(float, temperature);
    QFETCH(float, wind);
    QFETCH(bool, fahrenheit);
    QFETCH(bool, mph);
    QFETCH(double, chillF);
    QFETCH(double, chillC);
    const auto r = CalcWindChill(temperature, wind, fahrenheit, mph);
    EXPECT_NEAR(r[0], chillF, 0.01);
    EXPECT_NEAR(r[1], chillC, 0.01);
}

// Rothfusz regression; the references are the NWS heat-index chart.
void TestE6BFormulas::heatIndex_data()
{
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("humidity");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<int>("chartF");
    QTest::newRow("90 F 50 %") << 90.f << 50.f << true << 95;
    QTest::newRow("96 F 65 %") << 96.f << 65.f << true << 121;
    QTest::newRow("100 F 40 %") << 100.f << 40.f << true << 109;
    QTest::newRow("86 F 90 %") << 86.f << 90.f << true << 105;
    // 32.2222 C is 90 F, so the same chart value must come out.
    QTest::newRow("90 F given in Celsius") << 32.2222f << 50.f << false << 95;
}

void TestE6BFormulas::heatIndex()
{
    QFETCH(float, temperature);
    QFETCH(float, humidity);
    QFETCH(bool, fahrenheit);
    QFETCH(int, chartF);
    const auto r = CalcHeatIndex(temperature, humidity, fahrenheit);
    // The F result is rounded to the chart's whole degree. The C result must be the conversion of
    // that unrounded F result, within 1e-3.
    QCOMPARE(NearestInteger(r[0]), chartF);
    EXPECT_NEAR(r[1], (r[0] - 32.0) * 5 / 9, 1e-3);
}

// Magnus formula (17.27, 237.3 C).
void TestE6BFormulas::dewpoint_data()
{
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("humidity");
    QTest::addColumn<bool>("fahrenheit");
    QTest::addColumn<double>("dewF");
    QTest::addColumn<double>("dewC");
    QTest::newRow("20 C 50 %") << 20.f << 50.f << false << 48.69 << 9.27;
    QTest::newRow("25 C 60 %") << 25.f << 60.f << false << 62.05 << 16.70;
    QTest::newRow("30 C 80 %") << 30.f << 80.f << false << 79.10 << 26.17;
    QTest::newRow("68 F 50 %") << 68.f << 50.f << true << 48.69 << 9.27;
    // At 100 % humidity the dew point equals the temperature.
    QTest::newRow("saturated at 10 C") << 10.f << 100.f << false << 50.0 << 10.0;
    QTest::newRow("saturated at 0 C") << 0.f << 100.f << false << 32.0 << 0.0;
    QTest::newRow("below freezing") << -10.f << 50.f << false << -1.15 << -18.42;
    // Humidity of zero or below gives 0 in both units, as does a temperature of −237.3 C, where
    // 237.3 + T is zero.
    QTest::newRow("no humidity") << 20.f << 0.f << false << 0.0 << 0.0;
    QTest::newRow("negative humidity") << 20.f << -5.f << false << 0.0 << 0.0;
    QTest::newRow("temperature of -237.3 C") << -237.3f << 50.f << false << 0.0 << 0.0;
}

void TestE6BFormulas::dewpoint()
{
    QFETCH(float, temperature);
    QFETCH(float, humidity);
    QFETCH(bool, fahrenheit);
    QFETCH(double, dewF);
    QFETCH(double, dewC);
    const auto r = CalcDewpoint(temperature, humidity, fahrenheit);
    EXPECT_NEAR(r[0], dewF, 0.02);
    EXPECT_NEAR(r[1], dewC, 0.01);
}

void TestE6BFormulas::relativeHumidity_data()
{
    QTest::addColumn<float>("temperature");
    QTest::addColumn<float>("dewpoint");
    QTest::addColumn<bool>("tempF");
    QTest::addColumn<bool>("dewF");
    QTest::addColumn<double>("expected");
    QTest::newRow("20 C, dew point 9.27 C") << 20.f << 9.27f << false << false << 50.0;
    QTest::newRow("25 C, dew point 16.7 C") << 25.f << 16.696f << false << false << 60.0;
    QTest::newRow("saturated") << 15.f << 15.f << false << false << 100.0;
    QTest::newRow("86 F, dew point 77 F") << 86.f << 77.f << true << true << 74.66;
    // Temperature and dew point carry separate unit flags. 68 F is 20 C, so the result matches the
    // first row's 50 %.
    QTest::newRow("mixed units") << 68.f << 9.27f << true << false << 50.0;
    // A dew point of −237.3 C, where 237.3 + T is zero, gives 0.
    QTest::newRow("dew point of -237.3 C") << 20.f << -237.3f << false << false << 0.0;
}

void TestE6BFormulas::relativeHumidity()
{
    QFETCH(float, temperature);
    QFETCH(float, dewpoint);
    QFETCH(bool, tempF);
    QFETCH(bool, dewF);
    QFETCH(double, expected);
    EXPECT_NEAR(CalcRelativeHumidity(temperature, dewpoint, tempF, dewF), expected, 0.02);
}

void TestE6BFormulas::pressure_data()
{
    QTest::addColumn<float>("pressure");
    QTest::addColumn<bool>("millibars");
    QTest::addColumn<double>("expected");
    // millibars true converts millibars to inches of mercury, and false the reverse. 29.92 in
    // gives 1013.21, not 1013.25, because 29.92 is itself rounded.
    QTest::newRow("standard in millibars") << 1013.25f << true << 29.921;
    QTest::newRow("standard in inches") << 29.92f << false << 1013.21;
    QTest::newRow("low pressure") << 980.f << true << 28.939;
    QTest::newRow("zero") << 0.f << true << 0.0;
}

void TestE6BFormulas::pressure()
{
    QFETCH(float, pressure);
    QFETCH(bool, millibars);
    QFETCH(double, expected);
    EXPECT_NEAR(ConvertPressure(pressure, millibars), expected, 0.005);
}

// 1 knot = 1852 m/h, 1 statute mile = 1609.344 m.
void TestE6BFormulas::speedConversion_data()
{
    QTest::addColumn<float>("mph");
    QTest::addColumn<float>("knots");
    QTest::newRow("100 MPH") << 100.f << 86.8976f;
    QTest::newRow("one knot") << 1.150779f << 1.f;
    QTest::newRow("zero") << 0.f << 0.f;
    // Negative speeds keep their sign.
    QTest::newRow("backwards") << -50.f << -43.4488f;
}

void TestE6BFormulas::speedConversion()
{
    QFETCH(float, mph);
    QFETCH(float, knots);
    EXPECT_NEAR(MphToKnots(mph), knots, 1e-3);
    // The same pair is checked in both directions within 1e-3.
    EXPECT_NEAR(KnotsToMph(knots), mph, 1e-3);
}

void TestE6BFormulas::trueAirspeed_data()
{
    QTest::addColumn<float>("ias");
    QTest::addColumn<float>("altitude");
    QTest::addColumn<double>("expected");
    // The rows fit a rise of 2 % of IAS per 1000 ft. 100 at 5000 ft gives 110, 150 at 8000 ft
    // gives 150 × 1.16 = 174, and 100 at −1000 ft gives 98.
    QTest::newRow("sea level") << 100.f << 0.f << 100.0;
    QTest::newRow("5000 ft") << 100.f << 5000.f << 110.0;
    QTest::newRow("8000 ft") << 150.f << 8000.f << 174.0;
    QTest::newRow("below sea level") << 100.f << -1000.f << 98.0;
}

void TestE6BFormulas::trueAirspeed()
{
    QFETCH(float, ias);
    QFETCH(float, altitude);
    QFETCH(double, expected);
    EXPECT_NEAR(CalcTrueAirspeed(ias, altitude), expected, 1e-3);
}

void TestE6BFormulas::overflowGivesZero()
{
    // FLT_MAX pushes each formula into float overflow. Results that would overflow come back as
    // exactly 0, while density altitude and relative humidity need only be finite.
    const float huge = FLT_MAX;
    // Converting FLT_MAX knots to MPH multiplies by more than 1, so it overflows.
    QCOMPARE(KnotsToMph(huge), 0.0f);
    QCOMPARE(CalcTrueAirspeed(huge, 10000), 0.0f);
    // GS − TAS here is FLT_MAX − (−FLT_MAX), which overflows.
    QCOMPARE(CalcWindSpeed(huge, -huge, 0, 0), 0.0f);
    // Multiplying FLT_MAX by 9/5 before adding 32 overflows.
    QCOMPARE(CelsiusToFahrenheit(huge), 0.0f);
    const auto chill = CalcWindChill(huge, 10, true, true);
    QCOMPARE(chill[0], 0.0f);
    QCOMPARE(chill[1], 0.0f);
    const auto heat = CalcHeatIndex(huge, 50, true);
    QCOMPARE(heat[0], 0.0f);
    QVERIFY(std::isfinite(CalcDensityAltitude(huge, 15, false)));
    QVERIFY(std::isfinite(CalcRelativeHumidity(20, huge, false, false)));
}

WN_TEST_MAIN(TestE6BFormulas)
#include "test_e6b_formulas.moc"
