#include "Tool/FileMd5.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace {

constexpr std::size_t kMd5Step = 1024 * 1024;

class PreadReader final : public IFileReadAt {
 public:
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) override {
    ssize_t got = 0;
    do {
      got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
  }
};

struct Md5ContextFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The digest's implementation, looked up once: a look-up per file costs more than the
// digest of a small file. Kept for the process's life.
const EVP_MD* Md5Method() {
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return fetched != nullptr ? fetched : EVP_md5();
}

// Feeds size bytes of fd into ctx: 0, -1 or -2 as FileMd5.
int DigestBytes(EVP_MD_CTX* ctx, int fd, std::uint64_t size, const std::atomic<bool>* stop, IFileReadAt& reader) {
  std::vector<unsigned char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, kMd5Step)));
  for (std::uint64_t offset = 0; offset < size;) {
    if (Stopped(stop)) return -2;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, buffer.size()));
    const ssize_t got = reader.ReadAt(fd, buffer.data(), want, offset);
    if (got <= 0) return -1;  // a read error, or the file was cut short meanwhile
    if (EVP_DigestUpdate(ctx, buffer.data(), static_cast<std::size_t>(got)) != 1) return -1;
    offset += static_cast<std::uint64_t>(got);
  }
  return 0;
}

}  // namespace

int FileMd5(const std::wstring& path, Md5Digest& digest, const std::atomic<bool>* stop, IFileReadAt* reader) {
  PreadReader pread;
  // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever.
  const plat::UniqueFd fd(::open(plat::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info = {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  std::unique_ptr<EVP_MD_CTX, Md5ContextFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), Md5Method(), nullptr) != 1) return -1;
  const int fed =
      DigestBytes(ctx.get(), fd.Get(), static_cast<std::uint64_t>(info.st_size), stop, reader ? *reader : pread);
  if (fed != 0) return fed;
  unsigned int length = 0;
  Md5Digest result = {};
  if (EVP_DigestFinal_ex(ctx.get(), result.data(), &length) != 1 || length != result.size()) return -1;
  digest = result;
  return 0;
}

int GetFileMd5Hex(const std::wstring& path, std::wstring& out, const std::atomic<bool>* stop, IFileReadAt* reader) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  Md5Digest digest = {};
  const int result = FileMd5(path, digest, stop, reader);
  if (result != 0) return result;
  std::wstring hex;
  for (const unsigned char byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0f];
  }
  out = hex;
  return 0;
}
