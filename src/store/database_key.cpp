#include "store/database_key.h"

#include <openssl/evp.h>

#include <map>
#include <mutex>

namespace wn {

namespace {

// PBKDF2-HMAC-SHA256 (RFC 8018), 32 bytes of output. OpenSSL's takes a fraction of the time
// a loop over QMessageAuthenticationCode takes, and the start waits for it.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()), iterations,
                          EVP_sha256(), int(out.size()), reinterpret_cast<unsigned char*>(out.data())) != 1)
        qFatal("the key of the group files cannot be derived (OpenSSL failed)");
    return out;
}

} // namespace

QString DatabasePassword()
{
    return QStringLiteral("m72948205");
}

QByteArray RawKeyFor(const QString& password)
{
    static std::mutex lock;
    static std::map<QString, QByteArray> cache;
    const std::lock_guard guard(lock);
    auto it = cache.find(password);
    if (it != cache.end())
        return it->second;
    // The password is the same in every copy of the program, so the iterations buy no
    // secrecy; they only need to be few enough not to slow the start (a thousand: ~1 ms).
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), QByteArrayLiteral("Wingnote test-group file key"), 1000);
    const QByteArray raw = "x'" + key.toHex().toUpper() + "'";
    cache.emplace(password, raw);
    return raw;
}

} // namespace wn
