/*
 * Digests a whole regular file in one call and turns digests into hexadecimal text. FileMd5 opens
 * and examines the file and lets a FileMd5Stream do the reading; GetFileMd5Hex adds the text form.
 */
#include "Tool/FileMd5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tool/FileMd5Stream.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

int FileMd5(const std::wstring& path, Md5Digest& digest, const std::atomic<bool>* stop, IFileReadAt* reader) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever.
  const plat::UniqueFd fd(::open(plat::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info = {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  FileMd5Stream stream(reader);
  // The end is the size seen at opening: bytes appended meanwhile are left out, and an empty file
  // goes straight on to Take.
  const int fed = stream.ReadTo(fd.Get(), static_cast<std::uint64_t>(info.st_size), stop);
  if (fed != 0) return fed;
  return stream.Take(digest) ? 0 : -1;
}

std::wstring Md5Hex(const Md5Digest& digest) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    // High half first: 0xD4 gives 'D', then '4'.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  return hex;
}

bool SameMd5Hex(std::wstring_view a, std::wstring_view b) { return !a.empty() && plat::EqualsNoCase(a, b); }

int GetFileMd5Hex(const std::wstring& path, std::wstring& out, const std::atomic<bool>* stop, IFileReadAt* reader) {
  Md5Digest digest = {};
  const int result = FileMd5(path, digest, stop, reader);
  if (result == 0) out = Md5Hex(digest);
  return result;
}
