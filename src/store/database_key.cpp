#include "store/database_key.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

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

QByteArray DeriveRawKey(const QString& password)
{
    // The password is the same in every copy of the program, so the iterations buy no
    // secrecy; they only need to be few enough not to slow anything (a thousand: ~1 ms).
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), QByteArrayLiteral("Wingnote test-group file key"), 1000);
    return "x'" + key.toHex().toUpper() + "'";
}

QByteArray RawKeyFor(const QString& password)
{
    // The files' own password has the same key in every copy and on every start: derived
    // once, here, rather than on each start (a test derives it again and compares).
    if (password == DatabasePassword())
        return QByteArrayLiteral("x'96D05D91A1CC2FC4BBC2054A621FD6B2AB3B306BBF2609C2273BECD4E59CB552'");
    static std::mutex lock;
    static std::map<QString, QByteArray> cache;
    const std::lock_guard guard(lock);
    auto it = cache.find(password);
    if (it == cache.end())
        it = cache.emplace(password, DeriveRawKey(password)).first;
    return it->second;
}

void PrepareKeyedOpen()
{
    // The engine encrypts pages with AES-256-CBC and checks them with HMAC-SHA1; OpenSSL looks
    // each algorithm up on its first use, and seeds its generator on the first random bytes.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS,
                        nullptr);
    unsigned char block[32] = {};
    unsigned char out[64];
    int length = 0;
    if (const EVP_CIPHER* aes = EVP_get_cipherbyname("aes-256-cbc")) {
        if (EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new()) {
            if (EVP_CipherInit_ex(context, aes, nullptr, block, block, 1) == 1)
                EVP_CipherUpdate(context, out, &length, block, int(sizeof block));
            EVP_CIPHER_CTX_free(context);
        }
    }
    unsigned int macLength = 0;
    HMAC(EVP_sha1(), block, int(sizeof block), block, sizeof block, out, &macLength);
    RAND_bytes(block, 16);
}

} // namespace wn
