#pragma once
#include <QString>

#include <map>
#include <memory>

class QSettings;

namespace wn {

// The per-user settings store: one INI file per application ("Wingnote" or
// "Wingnote-" + group code) in one folder, sections as INI groups. Files are opened on
// first use and kept open, so that a value put is read back before it reaches the disk.
class SettingsStore
{
public:
    explicit SettingsStore(QString folder = DefaultFolder());
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    QString get(const QString& application, const QString& section, const QString& key,
                const QString& defaultValue = QString()) const;
    void put(const QString& application, const QString& section, const QString& key, const QString& value);
    // Writes every pending change to disk; called before the process ends or restarts.
    bool sync();
    // The folder the INI files live in.
    const QString& folder() const { return folder_; }

    // $XDG_CONFIG_HOME/Wingnote (else ~/.config/Wingnote).
    static QString DefaultFolder();

private:
    QSettings& settingsFor(const QString& application) const;

    QString folder_;
    mutable std::map<QString, std::unique_ptr<QSettings>> files_;
};

} // namespace wn
