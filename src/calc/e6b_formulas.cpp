#include "calc/e6b_formulas.h"
#include "calc/e6b_guard.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace wn {

using e6b::Single;
using e6b::Singles;

namespace {

const double kPi = 4.0 * std::atan(1.0);
const double kFullCircle = 2.0 * kPi;

// Brings an angle into 0..2pi. A full circle stays a full circle so that 360 can be shown,
// as on the flight computer's own scale.
double WrapRadians(double w)
{
    if (w < 0)
        w = std::fmod(w, kFullCircle) + kFullCircle;
    if (w > kFullCircle)
        w = std::fmod(w, kFullCircle);
    return w;
}

// -237.3 C divides the Magnus formula by zero. A typed -237.3 arrives as the nearest float,
// a few millionths away, so "equal" has to allow for that.
bool AtMagnusPole(double celsius)
{
    return std::fabs(celsius + 237.3) < 1e-4;
}

double ToCelsius(double fahrenheit)
{
    return (fahrenheit - 32.0) * 5.0 / 9.0;
}

double ToFahrenheit(double celsius)
{
    return 9.0 / 5.0 * celsius + 32.0;
}

} // namespace

std::int32_t NearestInteger(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double sign = x < 0 ? -1.0 : 1.0;
    const double a = std::fabs(x);
    double n = std::floor(a);
    if (a - n >= 0.5)
        n += 1.0;
    const double result = sign * n;
    if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min())
        return 0;
    return static_cast<std::int32_t>(result);
}

double DegToRad(double degrees)
{
    return degrees * kPi / 180.0;
}

double RadToDeg(double radians)
{
    return radians * 180.0 / kPi;
}

double ArcTan2(double y, double x)
{
    if (x == 0 && y == 0)
        return 0;
    return std::atan2(y, x);
}

double ArcSin(double x)
{
    if (std::fabs(x) > 1 || std::isnan(x))
        return 0;
    return std::asin(x);
}

double Power(double x, double y)
{
    if (!(x > 0))
        return 0;
    return std::exp(y * std::log(x));
}

float CalcWindSpeed(float groundSpeed, float trueAirspeed, float course, float heading)
{
    const double gs = groundSpeed;
    const double tas = trueAirspeed;
    const double halfAngle = std::sin(DegToRad((double(heading) - course) / 2.0));
    return Single(std::sqrt((tas - gs) * (tas - gs) + 4.0 * tas * gs * halfAngle * halfAngle));
}

float CalcWindDirection(float groundSpeed, float trueAirspeed, float course, float heading)
{
    const double delta = DegToRad(heading) - DegToRad(course);
    const double w = DegToRad(course) + ArcTan2(trueAirspeed * std::sin(delta),
                                                trueAirspeed * std::cos(delta) - groundSpeed);
    return Single(RadToDeg(WrapRadians(w)));
}

std::array<float, 3> CalcHeadingGroundSpeed(float windSpeed, float windDirection, float trueAirspeed,
                                            float course)
{
    if (trueAirspeed == 0)
        return {};
    const double ws = windSpeed;
    const double tas = trueAirspeed;
    const double windAngle = DegToRad(windDirection) - DegToRad(course);
    const double x = ws / tas * std::sin(windAngle);
    // The crosswind part alone is faster than the aircraft: no heading holds the course.
    if (!(std::fabs(x) <= 1))
        return {};
    const double h = WrapRadians(DegToRad(course) + ArcSin(x));
    const double groundSpeed = tas * std::sqrt(1.0 - x * x) - ws * std::cos(windAngle);
    // A headwind stronger than the airspeed drives the aircraft backwards along the course;
    // a negative ground speed would be a meaningless answer, so this counts as too strong too.
    // Rounding noise around exactly zero (a beam wind as fast as the aircraft) is let through.
    if (groundSpeed < -1e-9 * (std::fabs(tas) + std::fabs(ws)))
        return {};
    const double fromWind = h - DegToRad(windDirection);
    const double wca = -RadToDeg(ArcTan2(ws * std::sin(fromWind), tas - ws * std::cos(fromWind)));
    return Singles<3>({RadToDeg(h), std::max(groundSpeed, 0.0), wca});
}

std::array<float, 3> CalcCourseGroundSpeed(float windSpeed, float windDirection, float trueAirspeed,
                                           float heading)
{
    const double ws = windSpeed;
    const double tas = trueAirspeed;
    const double delta = DegToRad(heading) - DegToRad(windDirection);
    // Rounding can push the square a hair below zero when wind and airspeed cancel.
    const double groundSpeed = std::sqrt(std::max(0.0, ws * ws + tas * tas - 2.0 * tas * ws * std::cos(delta)));
    const double a = ArcTan2(ws * std::sin(delta), tas - ws * std::cos(delta));
    double course = std::fmod(RadToDeg(DegToRad(heading) + a), 360.0);
    if (course < 0)
        course += 360.0;
    std::array<float, 3> result = Singles<3>({course, groundSpeed, RadToDeg(a)});
    // 359.99999 rounds to 360 in single precision; the scale ends below 360.
    if (result[0] >= 360.0f)
        result[0] = 0.0f;
    return result;
}

float CalcDensityAltitude(float pressureAltitude, float temperature, bool isFahrenheit)
{
    const double pa = pressureAltitude;
    const double tC = isFahrenheit ? ToCelsius(temperature) : double(temperature);
    const double tK = tC + 273.15;
    const double sK = 15.0 - pa * 0.0019812 + 273.15;
    if (tK == 0)
        return 0;
    const float exponent = 0.234969f;
    return Single((1.0 - Power(sK / tK, exponent)) * (sK / 0.0019812) + pa);
}

CrosswindResult CalcCrosswind(float runwayHeading, float windDirection, float windSpeed)
{
    const double delta = double(windDirection) - runwayHeading;
    const double a = std::fabs(delta);
    const double crosswind = std::fabs(windSpeed * std::sin(DegToRad(a)));
    const double forward = std::fabs(windSpeed * std::cos(DegToRad(a)));
    if (!e6b::Representable(crosswind) || !e6b::Representable(forward))
        return {0, 0, "0", "0"};

    double side = std::fmod(delta, 360.0);
    if (side <= -180.0)
        side += 360.0;
    else if (side > 180.0)
        side -= 360.0;

    CrosswindResult result;
    result.crosswind = static_cast<float>(crosswind);
    result.forward = static_cast<float>(forward);
    result.side = (side == 0 || side == 180.0) ? "none" : side < 0 ? "left" : "right";
    // Reduced to one turn first, so that directions typed past 360 still tell head from tail.
    const double turn = std::fmod(a, 360.0);
    result.effect = (turn <= 90.0 || turn > 270.0) ? "loss" : "gain";
    return result;
}

float FahrenheitToCelsius(float fahrenheit)
{
    return Single(ToCelsius(fahrenheit));
}

float CelsiusToFahrenheit(float celsius)
{
    return Single(ToFahrenheit(celsius));
}

std::array<float, 2> CalcWindChill(float temperature, float wind, bool tempIsFahrenheit, bool windIsMph)
{
    const double tF = tempIsFahrenheit ? double(temperature) : ToFahrenheit(temperature);
    const double v = windIsMph ? double(wind) : wind / 0.868391;
    if (v < 0)
        return {};
    // The formula was fitted to winds from 4 MPH up; there it meets the air temperature.
    // Below that it would report a chill warmer than the air (63 F at 32 F in calm air),
    // so a light wind adds no chill.
    const double wcF = v < 4.0 ? tF : (3.71 * std::sqrt(v) + 5.81 - 0.25 * v) * 0.0817 * (tF - 91.4) + 91.4;
    return Singles<2>({wcF, ToCelsius(wcF)});
}

std::array<float, 2> CalcHeatIndex(float temperature, float relativeHumidity, bool tempIsFahrenheit)
{
    const double t = tempIsFahrenheit ? double(temperature) : ToFahrenheit(temperature);
    const double h = relativeHumidity;
    const double hiF = 2.04901523 * t - 42.379 + 10.14333127 * h - 0.22475541 * t * h - 0.00683783 * t * t -
                       0.05481717 * h * h + 0.00122874 * t * t * h + 0.00085282 * t * h * h -
                       0.00000199 * t * t * h * h;
    return Singles<2>({hiF, ToCelsius(hiF)});
}

std::array<float, 2> CalcDewpoint(float temperature, float relativeHumidity, bool tempIsFahrenheit)
{
    const double t = tempIsFahrenheit ? ToCelsius(temperature) : double(temperature);
    if (!(relativeHumidity > 0) || AtMagnusPole(t))
        return {};
    const double u = t / (t + 237.3) + std::log(relativeHumidity / 100.0) / 17.27;
    if (u == 1.0)
        return {};
    // 237.3 / (1/u - 1) rewritten so that u = 0 (saturated air at 0 C) gives 0 C instead of
    // dividing by zero.
    const double tdC = 237.3 * u / (1.0 - u);
    return Singles<2>({ToFahrenheit(tdC), tdC});
}

float CalcRelativeHumidity(float temperature, float dewpoint, bool tempIsFahrenheit, bool dewIsFahrenheit)
{
    const double t = tempIsFahrenheit ? ToCelsius(temperature) : double(temperature);
    const double d = dewIsFahrenheit ? ToCelsius(dewpoint) : double(dewpoint);
    if (AtMagnusPole(t) || AtMagnusPole(d))
        return 0;
    return Single(100.0 * std::exp(17.27 * (d / (d + 237.3) - t / (t + 237.3))));
}

float ConvertPressure(float pressure, bool inputIsMillibars)
{
    return Single(inputIsMillibars ? pressure * 0.02953 : pressure * 33.8639);
}

float MphToKnots(float mph)
{
    return Single(mph * 0.86897624);
}

float KnotsToMph(float knots)
{
    return Single(knots * 1.15077945);
}

float CalcTrueAirspeed(float indicatedAirspeed, float altitudeFeet)
{
    const double ias = indicatedAirspeed;
    return Single(ias + ias * 0.02 * altitudeFeet / 1000.0);
}

} // namespace wn
