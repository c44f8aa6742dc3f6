/*
 * Runs event-handler work and turns an escaping exception into a log line and a warning box,
 * returning whether the work finished.
 */
#include "shell/error_report.h"

#include "shell/shell_log.h"

#include <QMessageBox>

namespace wn {

bool RunGuarded(QWidget* parent, const QString& procedure, const QString& form, int& line,
                const std::function<void()>& work)
{
    int number = 0;
    QString description;
    try {
        work();
        return true;
    } catch (const StepError& e) {
        number = e.number();
        description = QString::fromStdString(e.what());
    } catch (const std::exception& e) {
        // Any other std::exception is reported as number 5, and line keeps the last step the work
        // reached.
        number = 5;
        description = QString::fromStdString(e.what());
    }
    qCWarning(lcShell, "%s failed in %s: %s", qUtf8Printable(procedure), qUtf8Printable(form),
              qUtf8Printable(description));
    QMessageBox::warning(parent, QStringLiteral("Wingnote"),
                         ErrorReportText(number, description, line, procedure, form));
    return false;
}

} // namespace wn
