#pragma once
#include <QByteArray>
#include <QString>

namespace wn {

// The one fixed password of the test-group files, the session database and compacted files.
QString DatabasePassword();

// The raw SQLCipher key ("x'<64 hex digits>'") for a password. Derived once per password and
// process: a raw key skips the engine's own passphrase derivation on every open.
QByteArray RawKeyFor(const QString& password);

} // namespace wn
