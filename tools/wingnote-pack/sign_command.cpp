#include "wingnote-pack/sign_command.h"

#include "util/file_signature.h"
#include "util/files.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace wn::pack {

namespace {

int fail(QTextStream& err, const QString& message)
{
    err << "wingnote-pack: " << message << '\n';
    err.flush();
    return 1;
}

// A new file only: a key is never overwritten, and the secret one is private before it
// holds anything.
bool writeNewKeyFile(const QString& path, const QByteArray& line, bool secret, QString* why)
{
    QFile file(path);
    // NewOnly makes open fail when the file already exists, so a key file is never replaced even
    // if one appeared after keygen's existence check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *why = QStringLiteral("%1 cannot be created: %2").arg(path, file.errorString());
        return false;
    }
    // Permissions are narrowed right after creation, before the key line is written.
    if (secret)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A short write or a failed flush removes the file, so no partial key is left behind.
    if (file.write(line + '\n') != line.size() + 1 || !file.flush()) {
        *why = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    return true;
}

QByteArray readKeyFile(const QString& path, int bytes, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return {};
    }
    // At most 4096 bytes are read. An empty result from DecodeKeyText is reported as a malformed
    // key, and the caller sees both the empty array and the reason.
    const QByteArray key = DecodeKeyText(file.read(4096), bytes);
    if (key.isEmpty())
        *why = QStringLiteral("%1:1: not a %2 key (one line of base64 for %3 bytes)")
                   .arg(path, bytes == kSecretKeyBytes ? QStringLiteral("secret") : QStringLiteral("public"))
                   .arg(bytes);
    return key;
}

int keygen(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // "--keep" is recognised only as the second argument; with it exactly three arguments are
    // needed, without it two, otherwise -1.
    const bool keep = args.value(1) == QLatin1String("--keep");
    if (args.size() != (keep ? 3 : 2))
        return -1;
    const QString base = args.last();
    const QString secretPath = base + QStringLiteral(".key"), publicPath = base + QStringLiteral(".pub");
    const bool haveSecret = QFileInfo::exists(secretPath), havePublic = QFileInfo::exists(publicPath);
    // With --keep an existing pair is left alone and counts as success. A single existing file
    // still fails below, since a half pair cannot be completed.
    if (keep && haveSecret && havePublic)
        return 0;
    if (haveSecret || havePublic)
        return fail(err, QStringLiteral("%1 exists already; a key is never replaced")
                             .arg(haveSecret ? secretPath : publicPath));
    SigningKeys keys;
    QString why;
    if (!MakeSigningKeys(&keys, &why))
        return fail(err, why);
    if (!writeNewKeyFile(secretPath, EncodeKeyText(keys.secretKey), true, &why))
        return fail(err, why);
    // If the public key cannot be written, the new secret key is removed too, so keygen leaves
    // both files or neither.
    if (!writeNewKeyFile(publicPath, EncodeKeyText(keys.publicKey), false, &why)) {
        QFile::remove(secretPath);
        return fail(err, why);
    }
    // The public key is also printed as the value of the build option the program needs.
    out << secretPath << ": secret key, keep it private\n"
        << publicPath << ": public key; build the program with\n"
        << "  -DWINGNOTE_UPDATE_PUBLIC_KEY=" << EncodeKeyText(keys.publicKey) << '\n';
    return 0;
}

int sign(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() < 3)
        return -1;
    QString why;
    const QByteArray secret = readKeyFile(args[1], kSecretKeyBytes, &why);
    if (secret.isEmpty())
        return fail(err, why);
    // Files are signed in order and the first failure stops the run; .sig files already written
    // for earlier files stay.
    for (const QString& path : args.mid(2)) {
        const QByteArray signature = SignFile(path, secret, &why);
        const QString target = path + QStringLiteral(".sig");
        // Each signature is stored as one encoded line plus a newline, the same form readKeyFile
        // and verify decode.
        if (signature.isEmpty() || !WriteFileAtomic(target, EncodeKeyText(signature) + '\n', &why))
            return fail(err, why);
        out << path << ".sig\n";
    }
    return 0;
}

int verify(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() < 3)
        return -1;
    QString why;
    const QByteArray publicKey = readKeyFile(args[1], kPublicKeyBytes, &why);
    if (publicKey.isEmpty())
        return fail(err, why);
    int failed = 0;
    // Every file is checked even after a failure, and the exit code is 1 if any failed. A .sig
    // that cannot be opened or decoded is reported as missing or damaged.
    for (const QString& path : args.mid(2)) {
        QFile sig(path + QStringLiteral(".sig"));
        const QByteArray signature = sig.open(QIODevice::ReadOnly) ? DecodeKeyText(sig.read(4096), kSignatureBytes)
                                                                    : QByteArray();
        if (signature.isEmpty()) {
            err << path << ".sig: missing or damaged\n";
            ++failed;
        } else if (!VerifyFileSignature(path, signature, publicKey, &why)) {
            err << path << ": " << why << '\n';
            ++failed;
        } else {
            out << path << ": good signature\n";
        }
    }
    err.flush();
    return failed == 0 ? 0 : 1;
}

} // namespace

// -1 also comes back from a subcommand whose argument count is wrong, so the caller treats both
// cases alike.
int RunSigningCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString command = args.value(0);
    if (command == QLatin1String("keygen"))
        return keygen(args, out, err);
    if (command == QLatin1String("sign"))
        return sign(args, out, err);
    if (command == QLatin1String("verify"))
        return verify(args, out, err);
    return -1;
}

} // namespace wn::pack
