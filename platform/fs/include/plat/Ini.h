#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/WinTypes.h"

// The Win32 profile functions over UTF-8 ini files (a UTF-8 byte order mark is read and
// kept). Section and key names compare without case; comments (';', '#'), blank lines and
// lines not understood survive a rewrite. Every call reads each file at most once.
//
// Reading: names and values are trimmed of blanks, and one pair of matching quotes ('' or
// "") around a value is removed. A line without '=' lists as a key but reads as missing.
// When a section or key occurs twice, reads take the first; listings show both.
//
// Writing: the file is replaced atomically (temporary file + rename), and writers of one
// file are serialised within the process and between processes (lock file beside it; see
// IniLock). A value, key or section holding CR or LF, a key holding '=' or starting
// with '[', ';' or '#', and a section holding ']' are refused: FALSE with
// ERROR_INVALID_PARAMETER.
//
// Overlay: a file addressed in the program folder (ProgramDir()) is the per-user copy
// ConfigDir()/<same relative path> over the program folder's copy, key by key: reads try
// the per-user copy first, writes and deletions touch only the per-user copy (a key
// deleted there shows the program folder's value again), listings merge both. In the
// program, config and data folders the path below the folder is matched without case
// against existing files, so Config.ini and config.ini are one file.
//
// Failures are left for GetLastError (plat/LastError.h); a missing file reads as empty with
// ERROR_FILE_NOT_FOUND.
namespace plat {

// section null: the section names; key null: the key names of section. Lists are
// double-null-terminated; a list too long for size is cut, ends with two nulls and size - 2
// is returned. A single value is cut to size - 1 characters. Otherwise the number of
// characters copied without the final null. def (null: "") is used when the key is
// missing, trimmed of trailing blanks.
ORVANE_EXPORT DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* def,
                                             wchar_t* buffer, DWORD size, const wchar_t* file);

// Leading blanks, an optional sign and decimal digits up to the first other character
// (32-bit wrap-around); def when the key is missing or its value empty; 0 when the value
// does not start with a number.
ORVANE_EXPORT UINT GetPrivateProfileIntW(const wchar_t* section, const wchar_t* key, int def, const wchar_t* file);

// Creates the file, the section and the key as needed. value null deletes the key; key null
// deletes the section with its keys; all three null does nothing and succeeds.
ORVANE_EXPORT BOOL WritePrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* value,
                                              const wchar_t* file);

// The section's lines as a double-null-terminated list of "key=value" (values as stored:
// trimmed, quotes kept), cut like the lists of GetPrivateProfileStringW.
ORVANE_EXPORT DWORD GetPrivateProfileSectionW(const wchar_t* section, wchar_t* buffer, DWORD size,
                                              const wchar_t* file);
ORVANE_EXPORT DWORD GetPrivateProfileSectionNamesW(wchar_t* buffer, DWORD size, const wchar_t* file);

// Replaces every line of the section with the double-null-terminated "key=value" list
// (creating the section when missing).
ORVANE_EXPORT BOOL WritePrivateProfileSectionW(const wchar_t* section, const wchar_t* lines, const wchar_t* file);

// The same rules without buffers or lengths.
ORVANE_EXPORT std::wstring IniGetString(const std::wstring& file, const std::wstring& section,
                                        const std::wstring& key, const std::wstring& def = {});
ORVANE_EXPORT int IniGetInt(const std::wstring& file, const std::wstring& section, const std::wstring& key, int def);
ORVANE_EXPORT bool IniSetString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                const std::wstring& value);

}  // namespace plat
