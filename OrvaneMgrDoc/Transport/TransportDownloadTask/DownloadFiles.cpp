/*
 * Carries out the file steps of a download straight through POSIX and Linux calls, turning each
 * wide path into UTF-8 first. Creation with O_EXCL and renaming with RENAME_NOREPLACE let the
 * kernel refuse an existing target in the same step, so no other process can slip in between a
 * check and the act. A copy reads and writes in blocks and keeps its first error in errno across
 * its own cleanup.
 */
#include "Transport/TransportDownloadTask/DownloadFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plat/Text.h"

namespace {

std::string Native(const std::wstring& path) { return plat::ToUtf8(path); }

// write may take only part of the data, so the rest is offered again: with 40000 of 65536 bytes
// taken, 25536 remain.
bool WriteAll(int fd, const char* data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, static_cast<std::size_t>(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool CopyBytes(int in, int out) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(out, buffer, got)) return false;
  }
}

}  // namespace

bool PathExists(const std::wstring& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as existing, just as O_EXCL refuses its
  // name.
  return !path.empty() && lstat(Native(path).c_str(), &st) == 0;
}

std::int64_t SizeOfFile(const std::wstring& path) {
  struct stat st {};
  if (stat(Native(path).c_str(), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool CreateEmptyFile(const std::wstring& path) {
  const int fd = open(Native(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool MoveNoReplace(const std::wstring& from, const std::wstring& to) {
  return renameat2(AT_FDCWD, Native(from).c_str(), AT_FDCWD, Native(to).c_str(), RENAME_NOREPLACE) == 0;
}

bool CopyToNewFile(const std::wstring& from, const std::wstring& to) {
  const int in = open(Native(from).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(Native(to).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    close(in);
    errno = error;
    return false;
  }
  bool copied = CopyBytes(in, out);
  int error = errno;
  // close can report a late write error, which fails the copy; an error from the copying itself is
  // kept instead.
  if (close(out) != 0 && copied) {
    copied = false;
    error = errno;
  }
  close(in);
  if (!copied) {
    unlink(Native(to).c_str());
    errno = error;
  }
  return copied;
}

bool RemoveFile(const std::wstring& path) { return unlink(Native(path).c_str()) == 0; }

bool MakeFolder(const std::wstring& path) { return mkdir(Native(path).c_str(), 0755) == 0; }
