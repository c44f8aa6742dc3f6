#pragma once
#include <QString>

namespace wn {

// The per-user settings store: one INI file per application ("Wingnote" or
// "Wingnote-" + group code) in $XDG_CONFIG_HOME/Wingnote/, sections as INI groups.
class SettingsStore
{
public:
    static QString get(const QString& application, const QString& section, const QString& key,
                       const QString& defaultValue = QString());
    static void put(const QString& application, const QString& section, const QString& key, const QString& value);
    // Writes every pending change to disk; called before the process ends or restarts.
    static bool syncAll();
    // The folder the INI files live in.
    static QString folder();
};

} // namespace wn
