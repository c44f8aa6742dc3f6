#pragma once

class QWidget;

namespace wn {

struct UpdateContext;

// Opens the updates screen ("Update/Select Aircraft") on context; modal: returns when it
// is closed.
void OpenUpdates(QWidget* owner, bool modal, const UpdateContext& context);

} // namespace wn
