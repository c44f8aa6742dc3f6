#include "util/settings_store.h"

#include "util/util_log.h"

#include <QDir>
#include <QSettings>

#include <map>
#include <memory>

namespace wn {

namespace {

std::map<QString, std::unique_ptr<QSettings>>& openFiles()
{
    static std::map<QString, std::unique_ptr<QSettings>> files;
    return files;
}

QSettings& settingsFor(const QString& application)
{
    const QString path = SettingsStore::folder() + QLatin1Char('/') + application + QStringLiteral(".ini");
    auto& files = openFiles();
    auto it = files.find(path);
    if (it == files.end()) {
        it = files.emplace(path, std::make_unique<QSettings>(path, QSettings::IniFormat)).first;
        // Every key of an unreadable file reads as its default.
        if (it->second->status() != QSettings::NoError)
            qCWarning(lcUtil, "%s cannot be read (%s); the defaults are used", qUtf8Printable(path),
                      it->second->status() == QSettings::FormatError ? "not an INI file" : "no access");
    }
    return *it->second;
}

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString SettingsStore::folder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/Wingnote");
}

QString SettingsStore::get(const QString& application, const QString& section, const QString& key,
                           const QString& defaultValue)
{
    const QVariant value = settingsFor(application).value(keyPath(section, key), defaultValue);
    // An INI line edited by hand without quotes, such as WHICH=0,1, is read back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::put(const QString& application, const QString& section, const QString& key, const QString& value)
{
    settingsFor(application).setValue(keyPath(section, key), value);
}

bool SettingsStore::syncAll()
{
    bool ok = true;
    for (auto& [path, settings] : openFiles()) {
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            qCWarning(lcUtil, "%s cannot be written", qUtf8Printable(path));
            ok = false;
        }
    }
    return ok;
}

} // namespace wn
