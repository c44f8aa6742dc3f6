#pragma once

class QWidget;

namespace wn {

// Opens the updates screen ("Update/Select Aircraft"); modal: returns when it is closed.
void OpenUpdates(QWidget* owner, bool modal);

} // namespace wn
