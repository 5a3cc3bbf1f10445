#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/Export.h"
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
ORVANE_EXPORT bool FileExists(const std::string& path);  // exists and is not a folder
ORVANE_EXPORT bool DirExists(const std::string& path);
ORVANE_EXPORT bool FileExists(const std::wstring& path);
ORVANE_EXPORT bool DirExists(const std::wstring& path);

ORVANE_EXPORT DWORD GetFileSize64(const std::string& path, UINT64* size);
ORVANE_EXPORT DWORD GetFileSize64(const std::wstring& path, UINT64* size);

ORVANE_EXPORT DWORD RemoveFile(const std::string& path);
ORVANE_EXPORT DWORD RemoveFile(const std::wstring& path);

// rename(2): replaces an existing target atomically; both must be on one file system.
ORVANE_EXPORT DWORD MoveFileReplace(const std::string& from, const std::string& to);
ORVANE_EXPORT DWORD MoveFileReplace(const std::wstring& from, const std::wstring& to);

// Copies into a temporary file beside dst and renames it into place, so dst is never seen
// half written. failIfExists: an existing dst gives ERROR_FILE_EXISTS, also when it
// appears while copying. The copy takes the source's permission bits.
ORVANE_EXPORT DWORD CopyFile(const std::string& src, const std::string& dst, bool failIfExists);
ORVANE_EXPORT DWORD CopyFile(const std::wstring& src, const std::wstring& dst, bool failIfExists);

// Deletes a file or a folder with everything in it. Symbolic links are unlinked and never
// followed, at the top as well as inside. A missing path gives ERROR_FILE_NOT_FOUND; on a
// failure part of the tree may be gone.
ORVANE_EXPORT DWORD RemoveTree(const std::string& path);
ORVANE_EXPORT DWORD RemoveTree(const std::wstring& path);

// Writes bytes to a temporary file in the same folder, syncs it, renames it over path and
// syncs the folder: after a crash path holds either the old or the new bytes. A new file
// gets 0666 minus the umask; an existing file keeps its permission bits. A file in the
// runtime folder (IsInRuntimeDir) is always 0600, and a link at path is replaced, never
// followed.
ORVANE_EXPORT DWORD AtomicWriteFile(const std::string& path, std::string_view bytes);

ORVANE_EXPORT DWORD ReadWholeFile(const std::string& path, std::string* bytes);

// Entries of a folder in no particular order, without "." and "..". Kinds are those of the
// entries themselves (a link is Symlink).
ORVANE_EXPORT DWORD ListDir(const std::string& path, std::vector<DirEntry>* entries);

// dir/name when it exists; else dir/<the existing entry whose name equals name ignoring
// case> (the first in byte order when several do); else dir/name.
ORVANE_EXPORT std::string FindNoCase(const std::string& dir, const std::string& name);

}  // namespace plat
