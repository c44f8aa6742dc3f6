#include "store/database_key.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QtEndian>

#include <map>
#include <mutex>

namespace wn {

namespace {

// PBKDF2-HMAC-SHA256 (RFC 8018), 32 bytes of output.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    QByteArray block = salt;
    block.append(4, '\0');
    qToBigEndian<quint32>(1, block.data() + salt.size());
    mac.addData(block);
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < out.size(); ++j)
            out[j] = static_cast<char>(out[j] ^ u[j]);
    }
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
