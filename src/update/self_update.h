#pragma once
#include <QByteArray>
#include <QString>

namespace wn {

class UpdateHost;

// UpdateEXE's result when the new program was fetched and the swap program started: this
// run is ending.
constexpr int kProgramReplaced = 9;

// Asks the server for a newer program and, when the user agrees, downloads it, checks it
// and hands over to the swap program. beforeData: called before a data update (other
// wording; a declined program update stops the data update). 0: the program is current.
int UpdateEXE(bool beforeData, UpdateHost& host);

// The messages of the program update ("M1" to "M5"); newVersion fills those that name it.
QString ProgramUpdateMessage(int number, const QString& newVersion = {});

// A complete executable for this machine: an ELF file of this architecture with exactly
// expectedSize bytes (expectedSize must be above 0). why names the fault.
bool IsRunnableProgram(const QString& path, qint64 expectedSize, QString* why = nullptr);

// The key program builds are signed with (built into the program; see
// WINGNOTE_UPDATE_PUBLIC_KEY), 32 raw bytes.
QByteArray UpdatePublicKey();

// True when signatureText (the content of the ".sig" file served beside the program) is a
// signature of the file at path made with the secret key of publicKey. why names the fault.
bool IsSignedProgram(const QString& path, const QByteArray& signatureText, const QByteArray& publicKey,
                     QString* why = nullptr);

// The program file the self-update replaces (in the UserFolder, where start-up looks for a
// newer copy), the downloaded file next to it, and the swap program's copy there.
QString ReplacedProgramPath();
QString NewProgramPath();
QString SwapProgramPath();

// Copies the swap program from the program folder into the UserFolder; false with why.
bool SaveSwapProgram(QString* why = nullptr);

} // namespace wn
