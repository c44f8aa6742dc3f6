/*
 * Replaces the running program with a newer build offered by the update server. UpdateEXE asks the
 * server for an offer of the form name;version;size and asks the user whether to install it. It
 * then downloads the file to NewProgramPath and accepts it only when IsRunnableProgram finds a
 * complete ELF executable for this machine and IsSignedProgram verifies the ".sig" file against
 * UpdatePublicKey. After that, SaveSwapProgram copies the swap helper into the user folder, and
 * the host starts the helper and ends this run. A download that fails these checks is deleted, and
 * the installed program is left as it was.
 */
#include "update/self_update.h"
#include "store/app_context.h" // transitional: the run's context until this takes it

#include "update/transfer_status.h"
#include "update/update_log.h"
#include "update/update_host.h"
#include "update/update_protocol.h"
#include "util/file_signature.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace wn {

namespace {

const QString kProduct = QStringLiteral("Wingnote");

// The ELF machine number of the platform this program was built for.
constexpr quint16 thisMachine()
{
#if defined(__x86_64__)
    return 62;
#elif defined(__aarch64__)
    return 183;
#elif defined(__i386__)
    return 3;
#elif defined(__arm__)
    return 40;
#elif defined(__riscv)
    return 243;
#else
    // Any other build gets 0, and IsRunnableProgram then refuses every program whose header names
    // a machine.
    return 0;
#endif
}

QString programFileName()
{
    // The name of the running executable's file, so the replaced and new paths follow whatever the
    // program file is called.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

QString ReplacedProgramPath()
{
    // The copy in the user folder is the one replaced, even when this run was started from the
    // program folder.
    return folders().userFolder + QLatin1Char('/') + programFileName();
}

QString NewProgramPath()
{
    // The download goes beside the replaced file with "_new" appended, so a program file named
    // wingnote is downloaded as wingnote_new.
    return ReplacedProgramPath() + QStringLiteral("_new");
}

QString SwapProgramPath()
{
    return folders().userFolder + QStringLiteral("/wingnote-swap");
}

QString ProgramUpdateMessage(int number, const QString& newVersion)
{
    // 1 says the program is current, and 2 and 3 offer newVersion, 3 being used when a data update
    // waits on it. 4 answers a refusal before a data update, and 5 reports the finished update.
    // Any other number gives an empty string.
    switch (number) {
    case 1:
        return QStringLiteral("Note: the 'update' link that you just clicked on refers to the main ") + kProduct +
               QStringLiteral(" program itself, NOT the test data.  We've just checked and.. your version of the main "
                              "program itself is up to date!\r\n\r\nThere have been no new versions of this "
                              "application since you last updated it.");
    case 2:
        return QStringLiteral("Note: the 'update' link that you just clicked on refers to the main ") + kProduct +
               QStringLiteral(" program itself, NOT the test data.  We've just checked and.. a new version, ") +
               kProduct + QLatin1Char(' ') + newVersion +
               QStringLiteral(" is available.\r\n\r\nDo you want to download, install and run the new version now?");
    case 3:
        return QStringLiteral("Before attempting to update the program's data, it is necessary that you have the latest "
                              "version of the program itself.  I just checked, and it seems that a new version of the "
                              "main ") +
               kProduct + QStringLiteral("  program is avialable.\r\n\r\nDo you want to install this new version [") +
               newVersion + QStringLiteral("] now?");
    case 4:
        return QStringLiteral("Ok - you've chosen not to update the main program at this time.  Because of this, I can't "
                              "update the data, either.  When you're ready to update the progam, please try this "
                              "update again.");
    case 5:
        return QStringLiteral("Great!  The main ") + kProduct + QStringLiteral(" program has been updated to version ") +
               newVersion +
               QStringLiteral(".\r\n\r\nHOWEVER: the actual aircraft data set you were in the process of updating HAS "
                              "NOT YET BEEN UPDATED.  After you click 'ok' the program should restart and take you back "
                              "to this update screen.  Once you're here again, re-start the download/update process for "
                              "the aircraft data.  If after you press 'ok', this program doesn't automatically restart, "
                              "then just start it manually (in some cases this may require a reboot) and return to this "
                              "update screen and try the update again.");
    default:
        return {};
    }
}

bool IsRunnableProgram(const QString& path, qint64 expectedSize, QString* why)
{
    // why may be null; each refusal stores its reason there only when why is given, and returns
    // false.
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    QFile file(path);
    // The size is checked before the file is opened, since without an announced size the file
    // can't be judged complete.
    if (expectedSize <= 0)
        return fail(QStringLiteral("The server gave no size for the program."));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The downloaded program cannot be read."));
    if (file.size() != expectedSize)
        return fail(QStringLiteral("The downloaded program is incomplete."));
    // Only the start of the ELF header is read; a file shorter than 20 bytes can't hold the type
    // at offset 16 and the machine at offset 18, so it is refused.
    const QByteArray header = file.read(64);
    if (header.size() < 20 || !header.startsWith("\x7f" "ELF"))
        return fail(QStringLiteral("The downloaded file is not a program."));
    // Byte 4 is the ELF class (2 means 64-bit) and byte 5 the data encoding (1 means
    // little-endian); both must match this build's pointer size and byte order.
    const bool is64 = header[4] == 2;
    const bool littleEndian = header[5] == 1;
    if (is64 != (sizeof(void*) == 8) || littleEndian != (Q_BYTE_ORDER == Q_LITTLE_ENDIAN))
        return fail(QStringLiteral("The downloaded program is not made for this computer."));
    // Reads a 16-bit field in the file's own byte order: bytes 0x3E 0x00 in a little-endian file
    // give 62.
    const auto u16 = [&](int offset) {
        const auto lo = quint8(header[offset]), hi = quint8(header[offset + 1]);
        return littleEndian ? quint16(lo | (hi << 8)) : quint16((lo << 8) | hi);
    };
    const quint16 type = u16(16);
    const quint16 machine = u16(18);
    if (type != 2 && type != 3) // ET_EXEC, ET_DYN
        return fail(QStringLiteral("The downloaded file is not an executable program."));
    if (machine != thisMachine())
        return fail(QStringLiteral("The downloaded program is not made for this computer."));
    return true;
}

bool IsSignedProgram(const QString& path, const QByteArray& signatureText, const QByteArray& publicKey, QString* why)
{
    // A missing or blank signature is refused before any decoding, with its own reason.
    if (signatureText.trimmed().isEmpty()) {
        if (why)
            *why = QStringLiteral("The update server sent no signature for it.");
        return false;
    }
    // An empty result from DecodeKeyText is taken as a signature that could not be decoded.
    const QByteArray signature = DecodeKeyText(signatureText, kSignatureBytes);
    if (signature.isEmpty()) {
        if (why)
            *why = QStringLiteral("Its signature is damaged or incomplete.");
        return false;
    }
    // VerifyFileSignature decides the rest and fills why itself.
    return VerifyFileSignature(path, signature, publicKey, why);
}

bool SaveSwapProgram(QString* why)
{
    // The helper's path in the program folder comes from HelperProgramPath, and the path of its
    // copy in the user folder from SwapProgramPath.
    const QString source = HelperProgramPath(folders().programFolder, QStringLiteral("wingnote-swap"));
    const QString target = SwapProgramPath();
    if (source == target) {
        // Running from the UserFolder: the swap program is already where it is started.
        if (QFileInfo(target).isExecutable())
            return true;
        if (why)
            *why = QStringLiteral("%1 is missing.").arg(target);
        return false;
    }
    if (!QFileInfo::exists(source)) {
        if (why)
            *why = QStringLiteral("%1 is missing.").arg(source);
        return false;
    }
    // CopyFileAtomic fills why on failure; after a copy the owner gets read and execute rights so
    // the copy can be started.
    if (!CopyFileAtomic(source, target, why))
        return false;
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ReadOwner);
    return true;
}

int UpdateEXE(bool beforeData, UpdateHost& host)
{
    int status = TransferStatus::Ok;
    QString detail;
    // Any status of 1 or more shows the download-program error and returns 1, whatever the status
    // was.
    const QString reply = RunASP(VersionRequest(), status, 0, &detail);
    if (status >= 1) {
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::DownloadProgram, {}, detail));
        return 1;
    }
    // A no-data reply means there is no newer build; the up-to-date notice appears only for a
    // direct program update, not on the way to a data update.
    if (IsNoDataReply(reply, false)) {
        if (!beforeData)
            host.inform(ProgramUpdateMessage(1));
        return 0;
    }
    // An offer has three fields, name;version;size, for example "wingnote-2.0;2.0;8388608"; the
    // size is parsed only when there are exactly three fields, otherwise it stays 0.
    const QStringList parts = reply.split(QLatin1Char(';'));
    const qint64 size = parts.size() == 3 ? ParseAnnouncedSize(parts[2], &detail) : 0;
    // A program without a size cannot be checked before it runs: such a reply is refused.
    if (parts.size() != 3 || LeadingNumber(parts[1]) <= 0 || size <= 0) {
        // The message names the first fault it finds: a malformed offer or a version without a
        // positive leading number, then a missing size. For any other refused size, the detail
        // that ParseAnnouncedSize left stands.
        if (parts.size() != 3 || LeadingNumber(parts[1]) <= 0)
            detail =
                QStringLiteral("Its answer \"%1\" is not the offer of a program.").arg(reply.left(60).simplified());
        else if (size == 0)
            detail = QStringLiteral("It gave no size for the program.");
        ShowErrorMessage(host, ErrorMessageText(TransferStatus::BadReply, ErrorKind::DownloadProgram, {}, detail));
        return TransferStatus::BadReply;
    }
    const QString fileName = parts[0].trimmed();
    const QString newVersion = parts[1].trimmed();
    // Before a data update the question is message 3, and a refusal is explained with message 4;
    // both kinds of refusal return 1.
    if (!host.askYesNo(ProgramUpdateMessage(beforeData ? 3 : 2, newVersion))) {
        if (beforeData)
            host.inform(ProgramUpdateMessage(4));
        return 1;
    }

    // Every return below ends the busy state first.
    host.BeginBusy();
    const QString newProgram = NewProgramPath();
    // The announced size is the expected size, so a body of the wrong length fails the transfer; a
    // complete body is still checked as a program.
    status = DownloadFile(fileName, size, newProgram, host.progressDisplay(), 1, 1, &detail);
    if (status == TransferStatus::Ok && !IsRunnableProgram(newProgram, size, &detail)) {
        qCWarning(lcUpdate, "the downloaded program %s is refused: %s", qUtf8Printable(fileName), qUtf8Printable(detail));
        DeleteFileQuiet(newProgram);
        status = TransferStatus::BadReply;
    }
    if (status != TransferStatus::Ok) {
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::DownloadProgram, {}, detail));
        host.EndBusy();
        return status;
    }
    // Whoever can answer the request (the server, or anyone on the way over http) chooses
    // what is downloaded: only a build signed by the publisher is put in place.
    int signatureStatus = TransferStatus::Ok;
    // The signature is fetched as the file name with ".sig" appended. Only a cancel stops here;
    // any other failure passes empty text on, so IsSignedProgram refuses with its "no signature"
    // reason.
    const QString signatureText = RunASP(FileRequest(fileName + QStringLiteral(".sig")), signatureStatus, 0);
    if (signatureStatus == TransferStatus::Cancelled) {
        DeleteFileQuiet(newProgram);
        host.EndBusy();
        return signatureStatus;
    }
    if (!IsSignedProgram(newProgram, signatureStatus == TransferStatus::Ok ? signatureText.toLatin1() : QByteArray(),
                         UpdatePublicKey(), &detail)) {
        qCWarning(lcUpdate, "the downloaded program %s is refused, its signature does not check out: %s",
                  qUtf8Printable(fileName), qUtf8Printable(detail));
        DeleteFileQuiet(newProgram);
        host.warn(QStringLiteral("Wingnote %1 was downloaded but not installed: %2\r\n\r\nOnly versions signed by the "
                                 "publisher of Wingnote are installed. The program you have was not changed.")
                      .arg(newVersion, detail));
        host.EndBusy();
        return TransferStatus::BadReply;
    }
    // Owner read and execute rights are added only after both checks passed.
    QFile::setPermissions(newProgram, QFile::permissions(newProgram) | QFile::ExeOwner | QFile::ReadOwner);
    if (!SaveSwapProgram(&detail)) {
        qCWarning(lcUpdate, "the swap program cannot be prepared: %s", qUtf8Printable(detail));
        DeleteFileQuiet(newProgram);
        host.warn(QStringLiteral("The new version of Wingnote was downloaded, but the program that puts it in place "
                                 "could not be prepared (%1). Wingnote was not changed.")
                      .arg(detail));
        host.EndBusy();
        return TransferStatus::Unexpected;
    }
    // Before a data update, CurrentRun/GoToUpdate is set to YES before message 5 tells the user
    // about the restart; it is set back to NO if the swap program can't be started.
    if (beforeData) {
        settingsStore().put(kProduct, QStringLiteral("CurrentRun"), QStringLiteral("GoToUpdate"), QStringLiteral("YES"));
        host.inform(ProgramUpdateMessage(5, newVersion));
    }
    host.EndBusy();
    // The swap program gets this run's process id and the path of the file to replace.
    const QStringList arguments{QString::number(QCoreApplication::applicationPid()), ReplacedProgramPath()};
    qCInfo(lcUpdate, "Wingnote %s downloaded and checked; %s puts it in place", qUtf8Printable(newVersion),
           qUtf8Printable(SwapProgramPath()));
    if (!host.startAndQuit(SwapProgramPath(), arguments)) {
        qCWarning(lcUpdate, "%s cannot be started", qUtf8Printable(SwapProgramPath()));
        if (beforeData)
            settingsStore().put(kProduct, QStringLiteral("CurrentRun"), QStringLiteral("GoToUpdate"), QStringLiteral("NO"));
        host.warn(QStringLiteral("The program that puts the new version in place could not be started. Wingnote was "
                                 "not changed."));
        return TransferStatus::Unexpected;
    }
    // kProgramReplaced (9) tells the caller the swap program was started and this run is ending,
    // unlike the 0, 1 and TransferStatus returns above.
    return kProgramReplaced;
}

} // namespace wn
