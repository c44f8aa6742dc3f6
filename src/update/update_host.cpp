#include "update/update_host.h"
#include "store/app_context.h" // transitional: the run's context until this takes it

#include "store/run_state.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>

namespace wn {

namespace {
const QString kTitle = QStringLiteral("Wingnote");
}

bool UpdateHost::isRowTicked(int row) const
{
    const TestGroupTable& catalog = runState().catalog;
    if (row < 0 || row >= int(catalog.rows.size()))
        return false;
    return settingsStore().get(kTitle, QStringLiteral("Updates"), QStringLiteral("Group") + catalog.rows[std::size_t(row)].GroupID,
                              QStringLiteral("1")) == QLatin1String("1");
}

void UpdateHost::RefreshGroups()
{
    RefreshCatalog();
}

bool UpdateHost::askYesNo(const QString& text)
{
    return QMessageBox::question(window(), kTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void UpdateHost::inform(const QString& text)
{
    QMessageBox::information(window(), kTitle, text);
}

void UpdateHost::warn(const QString& text)
{
    QMessageBox::warning(window(), kTitle, text);
}

bool UpdateHost::startAndQuit(const QString& program, const QStringList& arguments)
{
    // The process ends right after the start: what is not on disk now would be lost.
    settingsStore().sync();
    if (!QProcess::startDetached(program, arguments, folders().userFolder))
        return false;
    QCoreApplication::exit(0);
    return true;
}

void ShowErrorMessage(UpdateHost& host, const QString& text)
{
    if (!text.isEmpty())
        host.warn(text);
}

int RefreshCatalog(int rememberedIndex)
{
    TestGroupTable& catalog = runState().catalog;
    const auto idAt = [&catalog](int index) {
        return index >= 0 && index < int(catalog.rows.size()) ? catalog.rows[std::size_t(index)].GroupID : QString();
    };
    const QString rememberedId = idAt(rememberedIndex);
    const QString currentId = idAt(catalog.CurrentGroupIndex);
    transitionalContext().groups.readCatalog(folders().dataFolder, false, true);
    int index = -1;
    if (!currentId.isEmpty()) {
        catalog.FindGroupName(currentId, &index);
        if (index >= 0)
            catalog.CurrentGroupIndex = index;
    }
    if (catalog.CurrentGroupIndex >= int(catalog.rows.size()))
        catalog.CurrentGroupIndex = 0;
    index = -1;
    if (!rememberedId.isEmpty())
        catalog.FindGroupName(rememberedId, &index);
    return index;
}

} // namespace wn
