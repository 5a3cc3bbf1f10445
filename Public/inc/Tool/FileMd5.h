#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The MD5 of a file's bytes, read with pread(2) in 1 MiB steps: a file cut short while it
// is read is a failure, never a fault.

// Where a digest reads its bytes. The default is pread(2); tests put a fake in place to
// stop a digest half-way or change the file under it. Called on the digesting thread.
class IFileReadAt {
 public:
  virtual ~IFileReadAt() = default;
  // As pread(2): bytes read, 0 at the end of the file, -1 with errno.
  virtual ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) = 0;
};

using Md5Digest = std::array<unsigned char, 16>;

// 0 with the digest; -1 when the file cannot be opened or examined, is no regular file (a
// named pipe, a device or a folder is refused without waiting for a writer or being read),
// a read fails, or the file ends before the size it had when opened; -2 when stop was
// found set before a step.
// stop may be null; reader null means pread(2). Any thread.
int FileMd5(const std::wstring& path, Md5Digest& digest, const std::atomic<bool>* stop, IFileReadAt* reader = nullptr);

// The digest as 32 upper-case hexadecimal characters.
std::wstring Md5Hex(const Md5Digest& digest);

// Whether two hexadecimal digests name the same bytes: a digest has no letter case, so
// "d41d8c..." is "D41D8C...". An empty digest matches nothing.
bool SameMd5Hex(std::wstring_view a, std::wstring_view b);

// FileMd5 with the digest as 32 upper-case hexadecimal characters in out (untouched on
// failure); the same results.
int GetFileMd5Hex(const std::wstring& path, std::wstring& out, const std::atomic<bool>* stop,
                  IFileReadAt* reader = nullptr);
