#pragma once
#include <QString>

namespace wn {

// "Error <number> (<description>) on line <label> in Sub <procedure> of Form <form>"
QString ErrorReportText(int number, const QString& description, int line, const QString& procedure,
                        const QString& owner, bool ownerIsForm = true);

} // namespace wn
