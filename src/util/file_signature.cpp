/*
 * Signs and checks whole files with libsodium's multi-part Ed25519 calls, and turns raw keys and
 * signatures into base64 text and back. The key-making, signing and checking functions first start
 * the library, and signing and checking then compare key and signature lengths with libsodium's
 * constants before any file is read. hashFile streams the file into a crypto_sign_state, which
 * SignFile or VerifyFileSignature then finishes. A failure returns false or an empty array, and
 * when why is non-null it also receives a reason through fail.
 */
#include "util/file_signature.h"

#include <QFile>

#include <sodium.h>

namespace wn {

namespace {

// Stores reason only when why is non-null and returns false, so a failing check can be written as
// return fail(...).
bool fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

bool startLibrary(QString* why)
{
    // sodium_init returns 0 on first start and 1 when already started, and both are accepted; only
    // a negative value is a failure.
    return sodium_init() >= 0 || fail(why, QStringLiteral("The signature library (libsodium) could not start."));
}

// Feeds the whole file into the signing state; false with why when it cannot be read.
bool hashFile(const QString& path, crypto_sign_state& state, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
    // The state is initialised only after the file opened, then fed one piece at a time.
    crypto_sign_init(&state);
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        // A negative count is a read error. Zero means end of file and leaves the state ready for
        // the final step.
        if (n < 0)
            return fail(why, QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(piece.constData()),
                           static_cast<unsigned long long>(n));
    }
}

} // namespace

bool MakeSigningKeys(SigningKeys* keys, QString* why)
{
    if (!startLibrary(why))
        return false;
    // The buffers are sized to libsodium's constants before the raw key bytes are written into
    // them.
    keys->publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    keys->secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(keys->publicKey.data()),
                        reinterpret_cast<unsigned char*>(keys->secretKey.data()));
    return true;
}

QByteArray SignFile(const QString& path, const QByteArray& secretKey, QString* why)
{
    if (!startLibrary(why))
        return {};
    // The key is checked before the file is read, so a wrong key costs no reading.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) {
        fail(why, QStringLiteral("The secret key is not a signing key."));
        return {};
    }
    crypto_sign_state state;
    if (!hashFile(path, state, why))
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    // The null pointer skips reporting the signature length, which is fixed at crypto_sign_BYTES.
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

bool VerifyFileSignature(const QString& path, const QByteArray& signature, const QByteArray& publicKey, QString* why)
{
    if (!startLibrary(why))
        return false;
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return fail(why, QStringLiteral("This program has no valid key to check signatures with."));
    if (signature.size() != crypto_sign_BYTES)
        return fail(why, QStringLiteral("The signature is damaged or incomplete."));
    crypto_sign_state state;
    if (!hashFile(path, state, why))
        return false;
    // A nonzero result means the signature does not fit this file's content under publicKey.
    if (crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(signature.constData()),
                                 reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
        return fail(why, QStringLiteral("The signature does not match: the file was changed, or it was not signed by "
                                        "the publisher of this program."));
    return true;
}

QByteArray EncodeKeyText(const QByteArray& bytes)
{
    return bytes.toBase64();
}

QByteArray DecodeKeyText(const QByteArray& text, int expectedBytes)
{
    // Surrounding whitespace, such as a trailing newline, is trimmed first, and any invalid base64
    // character makes the decode fail.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    // A wrong length, for example 31 bytes where 32 are expected, also gives an empty result.
    if (!decoded || decoded.decoded.size() != expectedBytes)
        return {};
    return decoded.decoded;
}

} // namespace wn
