#pragma once
#include "util/result.h"

#include <QByteArray>
#include <QString>

namespace wn {

// The program update's result when the new program was fetched and the swap program
// started: this run is ending (see UpdateOperations::updateProgram).
constexpr int kProgramReplaced = 9;

// The messages of the program update ("M1" to "M5"); newVersion fills those that name it.
QString ProgramUpdateMessage(int number, const QString& newVersion = {});

// A complete executable for this machine: an ELF file of this architecture with exactly
// expectedSize bytes (expectedSize must be above 0). The error names the fault.
Status IsRunnableProgram(const QString& path, qint64 expectedSize);

// The key program builds are signed with (built into the program; see
// WINGNOTE_UPDATE_PUBLIC_KEY), 32 raw bytes.
QByteArray UpdatePublicKey();

// Succeeds when signatureText (the content of the ".sig" file served beside the program) is
// a signature of the file at path made with the secret key of publicKey. The error names
// the fault.
Status IsSignedProgram(const QString& path, const QByteArray& signatureText, const QByteArray& publicKey);

// The program file the self-update replaces (in the UserFolder, where start-up looks for a
// newer copy), the downloaded file next to it, and the swap program's copy there.
QString ReplacedProgramPath(const QString& userFolder);
QString NewProgramPath(const QString& userFolder);
QString SwapProgramPath(const QString& userFolder);

// Copies the swap program from the program folder into the user folder.
Status SaveSwapProgram(const QString& programFolder, const QString& userFolder);

} // namespace wn
