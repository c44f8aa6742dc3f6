#pragma once
#include <QStringList>

class QTextStream;

namespace wn::pack {

// The signing commands of the pack tool:
//   keygen [--keep] <key-base>      writes <key-base>.key (secret) and <key-base>.pub
//   sign   <secret.key> <file>...   writes <file>.sig beside each file
//   verify <public.pub> <file>...   checks <file>.sig
// Returns the exit code, or -1 when args name none of them.
int RunSigningCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace wn::pack
