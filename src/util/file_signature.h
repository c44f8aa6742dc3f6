#pragma once
#include <QByteArray>
#include <QString>

namespace wn {

// Ed25519 signatures of whole files (libsodium's pre-hashed form, so a file of any size is
// read in pieces). Keys and signatures travel as one line of base64 text:
//   public key  32 bytes   the part built into the program
//   secret key  64 bytes   the publisher's, never leaves the signing machine
//   signature   64 bytes   "<file>.sig" beside the signed file
constexpr int kPublicKeyBytes = 32;
constexpr int kSecretKeyBytes = 64;
constexpr int kSignatureBytes = 64;

struct SigningKeys
{
    QByteArray publicKey;
    QByteArray secretKey;
};

// A fresh key pair; false with why when the library cannot start.
bool MakeSigningKeys(SigningKeys* keys, QString* why = nullptr);

// The file's signature with secretKey (64 raw bytes); empty with why on failure.
QByteArray SignFile(const QString& path, const QByteArray& secretKey, QString* why = nullptr);

// True when signature (64 raw bytes) was made for exactly this file with the secret key of
// publicKey. why names the fault in words a user can read.
bool VerifyFileSignature(const QString& path, const QByteArray& signature, const QByteArray& publicKey,
                         QString* why = nullptr);

// One line of base64 text for a key or signature, and back. DecodeKeyText returns empty
// unless the text is clean base64 of exactly expectedBytes bytes.
QByteArray EncodeKeyText(const QByteArray& bytes);
QByteArray DecodeKeyText(const QByteArray& text, int expectedBytes);

} // namespace wn
