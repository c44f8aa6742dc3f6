// Magnetic variation for three regions. Each model is a cubic polynomial in decimal
// latitude north (L) and longitude west (W); westerly variation is positive.
#include "calc/e6b_formulas.h"
#include "calc/e6b_guard.h"

namespace wn {

namespace {

double DecimalDegrees(float degrees, float minutes, float seconds)
{
    return double(degrees) + minutes / 60.0 + seconds / 3600.0;
}

// Western Europe, fitted by least squares to the World Magnetic Model WMM2025 (NOAA NCEI /
// British Geological Survey) declination at sea level for epoch 2027.0, on a one-degree
// grid from 35 to 66 degrees north and 25 degrees west to 25 degrees east (1632 points).
// Against that grid: RMS error 0.06 degrees, largest 0.34 degrees (at the corners).
// Reference points, model / WMM2025 in degrees (west positive):
//   London   51.50N  0.13W   -1.15 / -1.25      Paris     48.85N  2.35E   -2.03 / -2.12
//   Madrid   40.42N  3.70W   -0.64 / -0.69      Lisbon    38.72N  9.14W    0.87 /  0.86
//   Dublin   53.35N  6.26W    1.16 /  1.11      Berlin    52.52N 13.40E   -5.22 / -5.21
//   Rome     41.90N 12.50E   -4.17 / -4.09      Oslo      59.91N 10.75E   -5.10 / -5.11
//   Reykjavik 64.13N 21.90W  11.03 / 10.96
// The field drifts east by roughly 0.15 to 0.3 degrees a year here, so the model ages by
// about that much per year after 2027.
// Centred and scaled variables keep the coefficients of similar size.
double WesternEuropeVariation(double L, double W)
{
    const double x = (L - 50.0) / 10.0;
    const double y = W / 10.0;
    return -1.28148 + 0.54262 * x + 3.09302 * y + 0.16728 * x * x + 0.95807 * x * y + 0.24956 * y * y -
           0.07148 * x * x * x + 0.26601 * x * x * y - 0.09895 * x * y * y - 0.00129 * y * y * y;
}

} // namespace

float CalcVariationCUSA(float latDeg, float latMin, float latSec, float lonDeg, float lonMin, float lonSec)
{
    const double L = DecimalDegrees(latDeg, latMin, latSec);
    const double W = DecimalDegrees(lonDeg, lonMin, lonSec);
    return e6b::Single(0.0128899 * L * L + 0.99 * L - 65.6811 - 0.0000905928 * L * L * L + 2.87622 * W -
                       0.0116268 * L * W - 0.00000603925 * L * L * W - 0.0389806 * W * W -
                       0.0000403488 * L * W * W + 0.000168556 * W * W * W);
}

float CalcVariationAlaska(float latDeg, float latMin, float latSec, float lonDeg, float lonMin, float lonSec)
{
    const double L = DecimalDegrees(latDeg, latMin, latSec);
    const double W = DecimalDegrees(lonDeg, lonMin, lonSec);
    return e6b::Single(2.76049 * L + 618.854 - 0.556206 * L * L + 0.00251582 * L * L * L - 12.7974 * W +
                       0.408161 * L * W + 0.000434097 * L * L * W - 0.00602173 * W * W -
                       0.00144712 * L * W * W + 0.000222521 * W * W * W);
}

float CalcVariationWesternEurope(float latDeg, float latMin, float latSec, float lonDeg, float lonMin,
                                 float lonSec)
{
    return e6b::Single(
        WesternEuropeVariation(DecimalDegrees(latDeg, latMin, latSec), DecimalDegrees(lonDeg, lonMin, lonSec)));
}

bool IsInWesternEuropeModelArea(double latitudeNorth, double longitudeWest)
{
    return latitudeNorth >= 35.0 && latitudeNorth <= 66.0 && longitudeWest >= -25.0 && longitudeWest <= 25.0;
}

} // namespace wn
