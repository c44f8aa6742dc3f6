#pragma once
#include <QString>

namespace wn {

class Database;

// Card texts keep their glossary terms between "$$$" marks. For display the marks give way
// to the term itself, underlined with a dotted line, its definition as a tool tip (looked up
// in the group file when a connection is given).
QString PresentGlossaryTerms(const QString& text, Database* db);

} // namespace wn
