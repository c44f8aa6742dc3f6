#pragma once
#include <QString>

namespace wn {

// Files written for display lie directly in TempFolder and carry the product name reduced
// to letters and digits as prefix, so the page writer and the pages agree on every name.
QString ProductFilePrefix();

QString BackgroundImageFileName(); // the current group's page background
QString ProductLogoFileName();     // left logo of the page header
QString MakerLogoFileName();       // right logo of the page header
QString BalloonImageFileName();    // nothing in the program writes it

// A local path as a URL usable in src/href attributes: a plain path with blanks, "#" or
// "%" in it would be read as a different address.
QString FileUrlForPath(const QString& path);

} // namespace wn
