#pragma once
#include "update/update_host.h"

namespace wn {

// An update host that asks and tells through message boxes titled "Wingnote", over its
// window().
class MessageBoxUpdateHost : public UpdateHost
{
public:
    bool askYesNo(const QString& text) override;
    void inform(const QString& text) override;
    void warn(const QString& text) override;
};

} // namespace wn
