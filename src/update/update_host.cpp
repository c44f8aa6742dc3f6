/*
 * Helpers shared by update hosts. ShowErrorMessage warns only when there is text. RefreshCatalog
 * re-reads the group catalog and finds the current and remembered groups again by ID rather than
 * by position.
 */
#include "update/update_host.h"

#include "store/group_files.h"

namespace wn {

void ShowErrorMessage(UpdateHost& host, const QString& text)
{
    if (!text.isEmpty())
        host.warn(text);
}

int RefreshCatalog(GroupFiles& groups, const QString& dataFolder, int rememberedIndex)
{
    TestGroupTable& catalog = groups.catalog;
    const auto idAt = [&catalog](int index) {
        return index >= 0 && index < int(catalog.rows.size()) ? catalog.rows[std::size_t(index)].GroupID : QString();
    };
    const QString rememberedId = idAt(rememberedIndex);
    const QString currentId = idAt(catalog.CurrentGroupIndex);
    groups.readCatalog(dataFolder, false, true);
    int index = -1;
    if (!currentId.isEmpty()) {
        catalog.FindGroupName(currentId, &index);
        if (index >= 0)
            catalog.CurrentGroupIndex = index;
    }
    // A current group that is no longer listed keeps its old index, so index 5 in a catalog now of
    // 3 rows falls back to 0.
    if (catalog.CurrentGroupIndex >= int(catalog.rows.size()))
        catalog.CurrentGroupIndex = 0;
    index = -1;
    if (!rememberedId.isEmpty())
        catalog.FindGroupName(rememberedId, &index);
    // -1 when the remembered index was out of range or its group is no longer listed.
    return index;
}

} // namespace wn
