#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/WinTypes.h"

// File-system helpers. Paths are UTF-8; the wide overloads convert and call the narrow
// ones. Results are Windows codes; the errno behind a failure is left for GetLastErrno
// (plat/LastError.h) of the calling thread.
namespace plat {

enum class EntryKind { File, Dir, Symlink, Other };

struct DirEntry {
  std::string name;
  EntryKind kind;
};

// Symbolic links are followed: a link to a file is a file.
bool FileExists(const std::string& path);  // exists and is not a folder
bool DirExists(const std::string& path);
bool FileExists(const std::wstring& path);
bool DirExists(const std::wstring& path);

DWORD GetFileSize64(const std::string& path, UINT64* size);
DWORD GetFileSize64(const std::wstring& path, UINT64* size);

DWORD RemoveFile(const std::string& path);
DWORD RemoveFile(const std::wstring& path);

// rename(2): replaces an existing target atomically; both must be on one file system.
DWORD MoveFileReplace(const std::string& from, const std::string& to);
DWORD MoveFileReplace(const std::wstring& from, const std::wstring& to);

// Copies into a temporary file beside dst and renames it into place, so dst is never seen
// half written. failIfExists: an existing dst gives ERROR_FILE_EXISTS, also when it
// appears while copying. The copy takes the source's permission bits.
DWORD CopyFile(const std::string& src, const std::string& dst, bool failIfExists);
DWORD CopyFile(const std::wstring& src, const std::wstring& dst, bool failIfExists);

// Deletes a file or a folder with everything in it. Symbolic links are unlinked and never
// followed, at the top as well as inside. A missing path gives ERROR_FILE_NOT_FOUND; on a
// failure part of the tree may be gone.
DWORD RemoveTree(const std::string& path);
DWORD RemoveTree(const std::wstring& path);

// Writes bytes to a temporary file in the same folder, syncs it, renames it over path and
// syncs the folder: after a crash path holds either the old or the new bytes. A new file
// gets 0666 minus the umask; an existing file keeps its permission bits.
DWORD AtomicWriteFile(const std::string& path, std::string_view bytes);

DWORD ReadWholeFile(const std::string& path, std::string* bytes);

// Entries of a folder in no particular order, without "." and "..". Kinds are those of the
// entries themselves (a link is Symlink).
DWORD ListDir(const std::string& path, std::vector<DirEntry>* entries);

// dir/name when it exists; else dir/<the existing entry whose name equals name ignoring
// case> (the first in byte order when several do); else dir/name.
std::string FindNoCase(const std::string& dir, const std::string& name);

}  // namespace plat
