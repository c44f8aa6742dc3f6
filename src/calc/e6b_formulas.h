#pragma once
// modE6BCalculations: the arithmetic behind the E6B screen.
//
// Every function is pure. Inputs and results are 32-bit floats (what the screen stores);
// the arithmetic runs in double. None of them fails: an impossible input (division by
// zero, logarithm or root of a negative number, a result beyond the float range) gives 0,
// or 0 in every element of a result list, so the screen never has to handle an error.
#include <array>
#include <cstdint>
#include <string>

namespace wn {

// Rounds half away from zero (2.5 -> 3, -2.5 -> -3). Values beyond the 32-bit integer
// range, and NaN, give 0.
std::int32_t NearestInteger(double x);

double DegToRad(double degrees);
double RadToDeg(double radians);
// Angle of the point (x, y) in radians, -pi..pi; 0 for the origin.
double ArcTan2(double y, double x);
// ArcSin(+-1) is +-pi/2; outside -1..1 there is no angle and the result is 0.
double ArcSin(double x);
// e^(y ln x); 0 when x <= 0.
double Power(double x, double y);

// Wind triangle. Speeds in one unit of the caller's choice, directions in degrees true.
float CalcWindSpeed(float groundSpeed, float trueAirspeed, float course, float heading);
// Direction the wind blows from, 0..360.
float CalcWindDirection(float groundSpeed, float trueAirspeed, float course, float heading);
// (heading, ground speed, wind correction angle = heading - course).
std::array<float, 3> CalcHeadingGroundSpeed(float windSpeed, float windDirection, float trueAirspeed,
                                            float course);
// (course, ground speed, wind correction angle = course - heading).
std::array<float, 3> CalcCourseGroundSpeed(float windSpeed, float windDirection, float trueAirspeed,
                                           float heading);

// Magnetic variation from latitude north and longitude west given as degrees, minutes,
// seconds. Westerly variation is positive, easterly negative (add it to a true course to
// get the magnetic course).
float CalcVariationCUSA(float latDeg, float latMin, float latSec, float lonDeg, float lonMin, float lonSec);
float CalcVariationAlaska(float latDeg, float latMin, float latSec, float lonDeg, float lonMin, float lonSec);
float CalcVariationWesternEurope(float latDeg, float latMin, float latSec, float lonDeg, float lonMin,
                                 float lonSec);
// Whether the decimal position lies where the Western Europe model was fitted; outside it
// the polynomial extrapolates and soon means nothing.
bool IsInWesternEuropeModelArea(double latitudeNorth, double longitudeWest);

// Feet, from pressure altitude in feet and the outside air temperature.
float CalcDensityAltitude(float pressureAltitude, float temperature, bool isFahrenheit);

struct CrosswindResult
{
    float crosswind = 0;
    float forward = 0;
    std::string side;   // "left", "right" or "none"
    std::string effect; // "loss" (a head component) or "gain"
};
CrosswindResult CalcCrosswind(float runwayHeading, float windDirection, float windSpeed);

float FahrenheitToCelsius(float fahrenheit);
float CelsiusToFahrenheit(float celsius);
// (wind chill in F, in C).
std::array<float, 2> CalcWindChill(float temperature, float wind, bool tempIsFahrenheit, bool windIsMph);
// (heat index in F, in C).
std::array<float, 2> CalcHeatIndex(float temperature, float relativeHumidity, bool tempIsFahrenheit);
// (dew point in F, in C).
std::array<float, 2> CalcDewpoint(float temperature, float relativeHumidity, bool tempIsFahrenheit);
// Percent.
float CalcRelativeHumidity(float temperature, float dewpoint, bool tempIsFahrenheit, bool dewIsFahrenheit);

// Millibars to inches of mercury, or the other way round.
float ConvertPressure(float pressure, bool inputIsMillibars);
float MphToKnots(float mph);
float KnotsToMph(float knots);
// The flight-computer rule of two percent per thousand feet.
float CalcTrueAirspeed(float indicatedAirspeed, float altitudeFeet);

} // namespace wn
