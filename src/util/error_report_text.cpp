/*
 * Builds one readable sentence that describes an error and where it arose.
 */
#include "util/error_report_text.h"

namespace wn {

QString ErrorReportText(int number, const QString& description, int line, const QString& procedure,
                        const QString& owner, bool ownerIsForm)
{
    // The last call fills %4, %5 and %6 with the procedure, Form or Module, then the owner.
    return QStringLiteral("Error %1 (%2) on line %3 in Sub %4 of %5 %6")
        .arg(number)
        .arg(description)
        .arg(line)
        .arg(procedure, ownerIsForm ? QStringLiteral("Form") : QStringLiteral("Module"), owner);
}

} // namespace wn
