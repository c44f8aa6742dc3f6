#pragma once
#include "pages/view_scheme.h"

#include <QString>

namespace wn {

enum class StaticPage { HowToUse, UpdateHelp, Checklist };

// The files of the static pages, all in tempFolder under the product prefix: "-HowToUse.htm", ...
// built in; "-HowToUseDL.htm", ... downloaded by the update tool; "-HowToUseDLR.htm", ...
// prepared from the downloaded one ("" for the checklist).
QString BuiltInPageFileName(const QString& tempFolder, StaticPage page);
QString DownloadedPageFileName(const QString& tempFolder, StaticPage page);
QString PreparedPageFileName(const QString& tempFolder, StaticPage page);

// Writes text plus CR LF, replacing the file atomically; false on any failure. Pages are
// UTF-8: a single-byte code page would lose the characters of other languages.
bool WriteTextFile(const QString& text, const QString& path);
// The file's lines, each followed by a CR; "" when it cannot be read. A file that is not
// UTF-8 is read as Latin-1 (older downloaded pages were written that way).
QString ReadTextFile(const QString& path, bool* wasUtf8 = nullptr);

// The file to show for a page: the downloaded version, prepared afresh with the current
// replacements, when there is one; otherwise the built-in file written at start-up.
QString ResolvePage(const QString& tempFolder, StaticPage page);

// The file to load for a page in the scheme: the page itself in the light one; in the dark
// one a copy beside it ("<name>-Dark.htm", in the page's own encoding) with the dark page
// style in its head, or the page itself when that copy cannot be written.
QString PageFileForScheme(const QString& file, ColorScheme scheme);

// Writes the three built-in pages with their replacements filled (at every start).
void WriteStaticPages(const QString& tempFolder);

} // namespace wn
