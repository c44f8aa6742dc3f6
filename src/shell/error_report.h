#pragma once
#include "util/error_report_text.h"

#include <QString>

#include <functional>
#include <stdexcept>

class QWidget;

namespace wn {

// The error a step of a procedure failed with; carries the step label for the report.
class StepError : public std::runtime_error
{
public:
    StepError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number)
    {
    }
    int number() const { return number_; }

private:
    int number_;
};

// Runs an event handler's work under the program's one error guard: an exception is shown
// as the error report in a warning box titled "Wingnote", and the program goes on. `line`
// is updated by the work as it passes its steps (10, 20, 30, ...).
bool RunGuarded(QWidget* parent, const QString& procedure, const QString& form, int& line,
                const std::function<void()>& work);

} // namespace wn
