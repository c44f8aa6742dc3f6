#pragma once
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

// The program file the self-update replaces (in the UserFolder, where start-up looks for a
// newer copy), the downloaded file next to it, and the swap program's copy there.
QString ReplacedProgramPath();
QString NewProgramPath();
QString SwapProgramPath();

// Copies the swap program from the program folder into the UserFolder; false with why.
bool SaveSwapProgram(QString* why = nullptr);

} // namespace wn
