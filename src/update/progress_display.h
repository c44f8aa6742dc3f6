#pragma once
#include <QString>

namespace wn {

// Where a download shows how far it got: a bar that takes a fraction and one line of text.
class ProgressDisplay
{
public:
    virtual ~ProgressDisplay() = default;
    // 0..1; a negative value means the total is unknown (a busy bar instead of a fraction).
    virtual void setFraction(double fraction) = 0;
    virtual void setText(const QString& text) = 0;
};

// The line under the bar: "File 2 of 3    50%     10.00 / 20.00 Mb". The unit follows
// the total. With total <= 0 the size is unknown: only the amount received is shown.
QString ProgressText(double done, double total, int fileNumber, int fileCount);

} // namespace wn
