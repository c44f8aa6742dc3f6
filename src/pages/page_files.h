#pragma once
#include <QString>

namespace wn {

enum class StaticPage { HowToUse, UpdateHelp, Checklist };

// The files of the static pages, all in TempFolder under the product prefix.
QString BuiltInPageFileName(StaticPage page);   // "-HowToUse.htm", ...
QString DownloadedPageFileName(StaticPage page); // "-HowToUseDL.htm", ... (written by the update tool)
QString PreparedPageFileName(StaticPage page);   // "-HowToUseDLR.htm", ... ("" for the checklist)

// Writes text plus CR LF, replacing the file atomically; false on any failure. Pages are
// UTF-8: a single-byte code page would lose the characters of other languages.
bool WriteTextFile(const QString& text, const QString& path);
// The file's lines, each followed by a CR; "" when it cannot be read. A file that is not
// UTF-8 is read as Latin-1 (older downloaded pages were written that way).
QString ReadTextFile(const QString& path, bool* wasUtf8 = nullptr);

// The file to show for a page: the downloaded version, prepared afresh with the current
// replacements, when there is one; otherwise the built-in file written at start-up.
QString ResolvePage(StaticPage page);

// Writes the three built-in pages with their replacements filled (at every start).
void WriteStaticPages();

} // namespace wn
