#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "plat/Export.h"
#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

namespace plat {

enum class FileAccess { Read, Write, ReadWrite };
enum class FileDisposition { CreateNew, CreateAlways, OpenExisting, OpenAlways, TruncateExisting };
enum class FileShare { Shared, Exclusive };
enum class SeekOrigin { Begin, Current, End };

// An open file with the open semantics the client expects of Windows files.
//
// Share modes: every open takes an flock on the file without waiting, LOCK_SH when shared
// and LOCK_EX when exclusive. An open that conflicts with a holder in this or another
// process fails with ERROR_SHARING_VIOLATION and leaves the file as it was (CreateAlways and
// TruncateExisting truncate only once the lock is held). Programs that do not flock are not
// seen. Folders cannot be opened (ERROR_ACCESS_DENIED).
//
// A file directly in the runtime folder (IsInRuntimeDir) is never opened through a link,
// is made 0600, and is taken only when it is a regular file of the effective user's (one of
// ours that others may open is narrowed to 0600); anything else fails with
// ERROR_ACCESS_DENIED.
//
// Threads: every operation takes the object's lock, so Close on one thread waits for a
// Read or Write in progress on another and the descriptor is never touched after Close
// (its number may already belong to another file). After Close every operation fails with
// ERROR_INVALID_HANDLE.
//
// Results are Windows codes; LastErrno() gives the errno behind the last failure (it is also
// left for GetLastError / GetLastErrno of the calling thread).
class ORVANE_EXPORT File {
 public:
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // ERROR_FILE_EXISTS for CreateNew on an existing file, ERROR_FILE_NOT_FOUND for
  // OpenExisting / TruncateExisting on a missing one; TruncateExisting needs write access.
  // An object that is already open refuses with ERROR_INVALID_PARAMETER.
  DWORD Open(const std::string& path, FileAccess access, FileDisposition disposition,
             FileShare share = FileShare::Shared);
  DWORD Open(const std::wstring& path, FileAccess access, FileDisposition disposition,
             FileShare share = FileShare::Shared);

  // Reads until size bytes or the end of the file; *done is 0 at the end.
  DWORD Read(void* buffer, std::size_t size, std::size_t* done);
  // Writes every byte or fails; a full disk gives ERROR_DISK_FULL (part of the bytes may
  // have landed).
  DWORD Write(const void* data, std::size_t size);
  // A position before the start fails with ERROR_INVALID_PARAMETER.
  DWORD Seek(INT64 offset, SeekOrigin origin, INT64* position = nullptr);
  DWORD Size(INT64* size);
  DWORD Position(INT64* position);
  // Cuts or extends the file so that it ends at the current position.
  DWORD SetEnd();
  // Waits until the data is on disk (fsync).
  DWORD Flush();
  void Close();

  bool IsOpen() const;
  int LastErrno() const;

 private:
  DWORD OpenLocked(const std::string& path, FileAccess access, FileDisposition disposition,
                   FileShare share);
  DWORD Fail(int error);

  mutable std::mutex lock_;
  UniqueFd fd_;
  int errno_ = 0;
};

}  // namespace plat
