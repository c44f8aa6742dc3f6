/*
 * Shows progress on a bar and text on a label, skipping whichever widget is null.
 */
#include "update/widget_progress_display.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace wn {

namespace {
constexpr int kBarSteps = 1000;
}

void WidgetProgressDisplay::setFraction(double fraction)
{
    if (!bar_)
        return;
    // Negative means unknown progress: a 0..0 range makes the bar show busy.
    if (fraction < 0) {
        bar_->setRange(0, 0);
        return;
    }
    if (bar_->maximum() != kBarSteps)
        bar_->setRange(0, kBarSteps);
    // Fractions above 1 are capped, and 0.4567 becomes 457 of 1000 steps.
    bar_->setValue(int(std::lround(std::min(fraction, 1.0) * kBarSteps)));
}

void WidgetProgressDisplay::setText(const QString& text)
{
    if (label_)
        label_->setText(text);
}

} // namespace wn
