#pragma once
#include <QString>
#include <QStringList>

namespace wn {

// Imported and edited card text. Card HTML is untrusted: the card pages show it in a web
// view, so only markup that cannot run anything is kept.

// Plain text as card HTML: &, <, > escaped, line breaks as <br>.
QString PlainToCardHtml(const QString& plain);
// The plain text of card HTML that PlainToCardHtml would give back exactly; a null
// QString when the HTML holds markup beyond <br> and the escapes.
QString CardHtmlAsPlain(const QString& html);
// True when a field of an import file reads as HTML (a known tag or an entity).
bool LooksLikeCardHtml(const QString& text);
// The HTML without scripts, event handlers, frames, objects, forms, style sheets,
// javascript: links and references outside the card (only data: pictures and the
// program's own pictures stay).
QString SanitizeCardHtml(const QString& html);
// Media an imported HTML field refers to ("[sound:a.mp3]", <img src="a.jpg">): removed
// from html, their names returned; cards never carry files in from outside.
QStringList TakeMediaReferences(QString& html);

} // namespace wn
