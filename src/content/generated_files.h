#pragma once
#include <QString>

namespace wn {

// Files written for display lie directly in TempFolder and carry the product name reduced
// to letters and digits as prefix, so the page writer and the pages agree on every name.
QString ProductFilePrefix();

QString BackgroundImageFileName(const QString& tempFolder); // the current group's page background
QString ProductLogoFileName(const QString& tempFolder);     // left logo of the page header
QString MakerLogoFileName(const QString& tempFolder);       // right logo of the page header
QString BalloonImageFileName(const QString& tempFolder);    // nothing in the program writes it

// Pages and pictures reach the browser only through the program's own scheme:
// "wingnote://pages/<name>" stands for the file <name> lying directly in TempFolder. Card pages
// carry untrusted HTML and are never opened as local files, which could read other files.
QString PageScheme();   // "wingnote"
QString PageHost();     // "pages"
// The address of a file for the pages' src/href attributes: the program's scheme for a file
// directly in TempFolder, otherwise a file URL (which no page is allowed to load). Encoded, so
// that blanks, "#" or "%" in a name cannot make it a different address.
QString PageUrlForPath(const QString& path, const QString& tempFolder);

} // namespace wn
