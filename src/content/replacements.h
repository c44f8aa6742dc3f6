#pragma once
#include <QString>

namespace wn {

// The page header that stands for "{{HTMLHEADER}}": the product logo and the maker's logo
// side by side, as file URLs of ProductLogoFileName() and MakerLogoFileName().
QString HtmlHeaderTable(const QString& tempFolder);

// The new-card suggestion address with its placeholders still in it.
QString NewCardSuggestionTemplate();

// Fills the page placeholders, in this order: {{HTMLHEADER}}, {{checkridereport}},
// {{CHECKRIDEREPORT}} (the suggestion address with the user's details), {{VEMOBALLOONIMAGE}}.
// Exact case; anything else stays.
QString DoHTMLReplacements(const QString& text, const QString& tempFolder);

// Fills {{EMAIL}}, {{PROGNAME}}, {{NAME}} from userDetails() and empties {{tid}}, {{qid}},
// {{chapters}}, {{aid}}, in that order, in place; returns the changed text too. The texts
// these go into are link addresses, so the values are percent-encoded.
QString DoNameEmailReplacements(QString& text);

} // namespace wn
