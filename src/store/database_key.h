#pragma once
#include <QByteArray>
#include <QString>

namespace wn {

// The one fixed password of the test-group files, the session database and compacted files.
QString DatabasePassword();

// The raw SQLCipher key ("x'<64 hex digits>'") for a password. Derived once per password and
// process: a raw key skips the engine's own passphrase derivation on every open.
QByteArray RawKeyFor(const QString& password);
// The raw key derived from the password (PBKDF2-HMAC-SHA256), without the kept results.
QByteArray DeriveRawKey(const QString& password);

// What the first keyed open of a process would do before reading a page: set up the cipher
// library (its configuration, the AES and HMAC code, the random generator), about half a
// millisecond. Safe on any thread; the start calls it on a worker so that the menu's first
// open does not wait for it.
void PrepareKeyedOpen();

} // namespace wn
