#pragma once

#include <cstdint>
#include <string>

// The folders and the installed configuration of the client as every user-interface
// deliverable finds them. Paths are wide text built with '/', without a trailing
// separator. Nothing here logs or throws; failures are the bool or empty result.
//
//   program folder  the folder of the running executable (not of a library)
//   data folder     the per-user data folder (plat::DataDir: $XDG_DATA_HOME/OrvaneMgr, or
//                   ORVANEMGR_HOME/data); the log folder is plat::LogDir inside it
namespace Untils {

// The program folder. false, with dir untouched, when it cannot be found.
bool GetModuleDir(std::wstring& dir);

// The data folder, created when missing (an existing folder is success); empty when it
// cannot be created.
std::wstring CreateUserDocDir();

// Sets dir to the data folder and creates every missing folder of it; the result of
// CreateDirPath.
bool GetUserDocDir(std::wstring& dir);

// Creates every missing folder of an absolute path, from the root down. A relative or
// empty path creates nothing and fails. A folder that cannot be made (for another reason
// than that it exists as a folder) ends the walk with false; folders made so far stay.
bool CreateDirPath(const std::wstring& path);

// One value of config.ini in the program folder (the per-user copy's value first, see
// plat/Ini.h), at most 1023 characters. false, with value untouched, when the value is
// missing or empty.
bool ReadConfigIni(const std::wstring& key, const std::wstring& section, std::wstring& value);

// ---- Files and folders. A path splits into its folder part (up to and with the last
// '/'), its name and its extension (from the name's last '.', with the dot).

// Makes the folder part of a file path when it is missing, that one level only. 0 when it
// exists or was made; -1 otherwise (also for a path without a folder part).
int CreateFileDir(const std::wstring& path);

// Makes a folder, and when that fails, its parent the same way (never the root) and then
// the folder once more. 1 when the folder was made; 0 for an empty path, a failure, and an
// existing folder.
int CreateDirRecursive(const std::wstring& path);

// What the file system says of a path (symbolic links followed). Times are Unix seconds.
struct FileAttributeData {
  bool isDirectory = false;
  bool isReadOnly = false;        // no write permission for the owner
  std::int64_t creationTime = 0;  // the last status change: Linux keeps no creation time
  std::int64_t lastAccessTime = 0;
  std::int64_t lastWriteTime = 0;
  std::uint64_t size = 0;
};

// 1 with data filled; 0 with data cleared when the path cannot be examined.
int GetFileAttributeData(const std::wstring& path, FileAttributeData& data);

// The size of a file; 0 when it cannot be examined.
std::uint64_t GetFileSize(const std::wstring& path);

// The name without folder and extension; withExt: with the extension.
std::wstring GetFileName(const std::wstring& path, bool withExt);
// The extension with its dot; empty when the name has no '.'.
std::wstring GetFileExt(const std::wstring& path);
// The folder part, ending in '/'; empty when the path has none.
std::wstring GetFileDir(const std::wstring& path);

// A path of at most 32 characters as it is; a longer one as at most 32 characters after
// its last '/', or when it has none, after its last '\'; with neither, as it is.
std::wstring GetLastPathPart(const std::wstring& path);

// Deletes a file or a folder with everything below it (one trailing '/' dropped first).
// Symbolic links are removed, never followed. true on success.
bool DeleteFolder(const std::wstring& path);

// The temporary folder ($TMPDIR, else /tmp) followed by name and '/'; the folder is made
// when missing, and the path answered whether or not that worked.
std::wstring CreateTempSubDir(const std::wstring& name);

// CreateTempSubDir(folder) followed by the local time (plat::ProcessClock) as 14 digits,
// '_' and suffix.
std::wstring AppendTimeStamp(const std::wstring& folder, const std::wstring& suffix);

// ---- Times and numbers. Time texts: "YYYYMMDDhhmmss" (14 digits) and
// "YYYY-MM-DD hh:mm:ss".

// The last-write time of a file or folder, in UTC, 14 digits; empty when it cannot be
// opened for reading.
std::wstring GetFileModifyTime(const std::wstring& path);

// Unix seconds as local time, 14 digits.
std::wstring FormatTime(std::int64_t time);

// Unix seconds as local "YYYY-MM-DD hh:mm:ss"; a time that cannot be converted reads
// "0000-00-00 -1:-1:-1".
std::wstring FormatDateTime(std::int64_t time);

// A byte count for people: "<n>  GB", "  MB" or "  KB" (two spaces), two decimals,
// 1 KB = 1024 bytes; above 1024^3 in GB, above 1024^2 in MB, else in KB, where 0 reads
// "0  KB" and 1 to 1023 bytes read "1  KB".
std::wstring FormatSize(std::uint64_t bytes);

// Decimal, or lower-case hexadecimal without prefix (of the 64-bit pattern).
std::wstring Int64ToString(std::int64_t value, bool hex);

// A signed decimal number after optional white space; 0 when none can be read. Out of
// range values saturate.
std::int64_t StringToInt64(const std::wstring& text);

// The kind of file an extension (with its dot, case-sensitive) marks, from g_FileKindExts;
// 0 for any other. Any thread.
int GetFileKindByExt(const std::wstring& ext);

}  // namespace Untils

// Narrow text of the system's code page (UTF-8 here) as wide text.
std::wstring AnsiToWide(const std::string& text);
