#pragma once
#include <QString>

namespace wn {

// The built-in pages, with their placeholders ("{{HTMLHEADER}}", "{{checkridereport}}")
// still in place.
QString HowToUsePage();
QString UpdateHelpPage();
QString ChecklistPage();

// Shared look of the built-in pages.
QString StaticPageStyle();

} // namespace wn
