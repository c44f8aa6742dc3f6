#pragma once
#include <QString>
#include <QTextStream>

namespace wn::pack {

// "wingnote-pack import FILE GROUP.dat": the exit code (0 imported, 1 nothing imported).
int RunImportCommand(const QString& file, const QString& groupPath, QTextStream& out, QTextStream& err);

} // namespace wn::pack
