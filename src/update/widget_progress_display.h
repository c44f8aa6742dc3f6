/*
 * Keeps non-owning pointers to a bar and a label given at construction, and either may be null,
 * which makes its setter do nothing.
 */
#pragma once
#include "update/progress_display.h"

class QLabel;
class QProgressBar;

namespace wn {

// The updates screen's bar and label.
class WidgetProgressDisplay final : public ProgressDisplay
{
public:
    WidgetProgressDisplay(QProgressBar* bar, QLabel* label) : bar_(bar), label_(label) {}
    void setFraction(double fraction) override;
    void setText(const QString& text) override;

private:
    QProgressBar* bar_;
    QLabel* label_;
};

} // namespace wn
