#pragma once

#include <string>

// The logger's own failures go to a diagnostic text file: <log folder>/<program>Log.txt,
// one line per message with the time and the reporting source's file and line, rotated
// beyond 3 MiB into at most five numbered copies ("0_<name>" .. "4_<name>", the oldest
// dropped). The log folder is looked up at each message. Any thread; one lock serialises
// the file.
namespace XLOGGER {

void WriteDiagnostic(const std::string& message, const char* file, int line);
// message followed by the system's text of errno code.
void WriteDiagnosticError(const std::string& message, int code, const char* file, int line);
// The diagnostic file's path (tests).
std::string DiagnosticPath();

// The temporary configuration file of an open: made in the temp folder with the prefix
// "XLg" (a copy of baseFile when one is given); each key=value piece of the comma-separated
// config written into the section (the caller's, else the copy's first, else "Default").
// A config of 512 characters or more writes no pair. False, with the reason in the
// diagnostic file, when no file could be made or the copy names no section.
bool MakeConfigFile(const std::wstring& baseFile, const std::wstring& section, const std::wstring& config,
                    std::wstring* path);

}  // namespace XLOGGER

#define XLOG_DIAG(message) ::XLOGGER::WriteDiagnostic((message), __FILE__, __LINE__)
#define XLOG_DIAG_ERROR(message, code) ::XLOGGER::WriteDiagnosticError((message), (code), __FILE__, __LINE__)
