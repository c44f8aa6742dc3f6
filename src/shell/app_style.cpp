#include "shell/app_style.h"

#include "shell/shell_resources.h"

#include <QApplication>
#include <QFile>

namespace wn {

QString ApplicationStyleSheet()
{
    EnsureShellResources();
    QFile file(QStringLiteral(":/shell/wingnote.qss"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

void UseApplicationStyleSheet()
{
    qApp->setStyleSheet(ApplicationStyleSheet());
}

} // namespace wn
