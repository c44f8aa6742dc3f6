#include "util/settings_store.h"

#include "util/util_log.h"

#include <QDir>
#include <QSettings>

namespace wn {

namespace {

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(QString folder) : folder_(std::move(folder)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::DefaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base) + QStringLiteral("/Wingnote");
}

QSettings& SettingsStore::settingsFor(const QString& application) const
{
    const QString path = folder_ + QLatin1Char('/') + application + QStringLiteral(".ini");
    auto it = files_.find(path);
    if (it == files_.end()) {
        it = files_.emplace(path, std::make_unique<QSettings>(path, QSettings::IniFormat)).first;
        // Every key of an unreadable file reads as its default.
        if (it->second->status() != QSettings::NoError)
            qCWarning(lcUtil, "%s cannot be read (%s); the defaults are used", qUtf8Printable(path),
                      it->second->status() == QSettings::FormatError ? "not an INI file" : "no access");
    }
    return *it->second;
}

QString SettingsStore::get(const QString& application, const QString& section, const QString& key,
                           const QString& defaultValue) const
{
    const QVariant value = settingsFor(application).value(keyPath(section, key), defaultValue);
    // An INI line edited by hand without quotes, such as WHICH=0,1, is read back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::put(const QString& application, const QString& section, const QString& key, const QString& value)
{
    QSettings& settings = settingsFor(application);
    const QString path = keyPath(section, key);
    // A value stored as it is already leaves the file alone: every start stores the current
    // group, and rewriting the file costs a flush to the disk before the menu is up.
    const QVariant stored = settings.value(path);
    if (stored.typeId() == QMetaType::QString && stored.toString() == value)
        return;
    settings.setValue(path, value);
}

bool SettingsStore::sync()
{
    bool ok = true;
    for (auto& [path, settings] : files_) {
        settings->sync();
        if (settings->status() != QSettings::NoError) {
            qCWarning(lcUtil, "%s cannot be written", qUtf8Printable(path));
            ok = false;
        }
    }
    return ok;
}

} // namespace wn
