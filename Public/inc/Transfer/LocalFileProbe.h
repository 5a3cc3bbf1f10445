#pragma once

#include <string>

// The checks of a local file before it is read for an upload, with the error numbers the
// engine's texts speak of.
enum LocalFileError {
  LOCAL_FILE_OK = 0,
  LOCAL_FILE_MISSING = 2,
  LOCAL_FILE_DENIED = 5,   // EACCES or EPERM
  LOCAL_FILE_IN_USE = 32,  // another program writes it
  LOCAL_FILE_PATH_TOO_LONG = 36,  // ENAMETOOLONG: the path passes the system's limit
};

// The failure of a file or folder whose path is longer than the system takes (4,096 bytes
// in all, or one name of more than 255 bytes): it is there, but cannot be read by its path.
inline constexpr wchar_t kPathTooLongText[] = L"文件路径过长";

// Whether the path is longer than a system call takes (PATH_MAX bytes of UTF-8 with its
// end): such a file may exist, but nothing reaches it by that path.
bool PathTooLong(const std::wstring& path);

// 0 when the path exists; LOCAL_FILE_MISSING when it or a folder above it does not,
// LOCAL_FILE_DENIED when it cannot be examined, LOCAL_FILE_PATH_TOO_LONG when the path is
// longer than the system takes, otherwise the errno.
int CheckLocalPath(const std::wstring& path);

// Opens the path (file or folder) for reading and closes it again. 0 when that worked and
// nobody writes the file: LOCAL_FILE_IN_USE when another open file description holds a
// write lock on it or a process has it open for writing (this one included), asked of the
// kernel by a read lease (HasWriterByLease), or, where no lease can be taken, found by the
// scan of this user's processes (HasLocalWriter); LOCAL_FILE_DENIED, LOCAL_FILE_MISSING or
// LOCAL_FILE_PATH_TOO_LONG when it does not open for those reasons, otherwise the errno.
int ProbeLocalFile(const std::wstring& path);

// Whether any process has the regular file of fd (opened read-only) open for writing: the
// kernel refuses a read lease exactly then. The lease is taken and released at once, its
// break signal set to SIGURG, which the process ignores unless it installed a handler (the
// default break signal, SIGIO, would end it when a writer opens the file meanwhile).
// 1 a writer, 0 none, -1 no lease could be taken (a file of another user without the lease
// capability, a file system without leases).
int HasWriterByLease(int fd);

// Whether a process of this user has the file (device dev, inode ino) open for writing,
// leaving out one descriptor of this process (skipFd, -1 for none). Processes whose
// descriptors cannot be read are passed over. A scan of every descriptor of the user's
// processes: milliseconds per call.
bool HasLocalWriter(unsigned long long dev, unsigned long long ino, int skipFd);
