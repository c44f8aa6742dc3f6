/*
 * Shows the update host's questions, notices and warnings as modal message boxes, each titled with
 * kTitle and placed over the host's window(); askYesNo gives true only for Yes.
 */
#include "update/message_box_host.h"

#include <QMessageBox>

namespace wn {

namespace {
const QString kTitle = QStringLiteral("Wingnote");
}

bool MessageBoxUpdateHost::askYesNo(const QString& text)
{
    return QMessageBox::question(window(), kTitle, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxUpdateHost::inform(const QString& text)
{
    QMessageBox::information(window(), kTitle, text);
}

void MessageBoxUpdateHost::warn(const QString& text)
{
    QMessageBox::warning(window(), kTitle, text);
}

} // namespace wn
