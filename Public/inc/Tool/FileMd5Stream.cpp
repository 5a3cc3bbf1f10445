/*
 * Feeds a file's bytes into an OpenSSL MD5 context piece by piece. ReadTo reads on from offset_,
 * which moves only after the bytes were digested, so a call ended by a stop or a failed read can
 * be repeated from there. Take finishes the digest and resets the stream for the next one.
 */
#include "Tool/FileMd5Stream.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

PreadReader& Pread() {
  static PreadReader reader;
  return reader;
}

bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

// The digest's implementation, looked up once: a look-up per file costs more than the
// digest of a small file. Kept for the process's life.
const EVP_MD* Md5Method() {
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return fetched != nullptr ? fetched : EVP_md5();
}

}  // namespace

FileMd5Stream::FileMd5Stream(IFileReadAt* reader) : reader_(reader ? reader : &Pread()), ctx_(EVP_MD_CTX_new()) {}

FileMd5Stream::~FileMd5Stream() { EVP_MD_CTX_free(ctx_); }

bool FileMd5Stream::Started() {
  // A failed initialisation leaves started_ false, so the next call tries again.
  if (!started_) started_ = ctx_ != nullptr && EVP_DigestInit_ex(ctx_, Md5Method(), nullptr) == 1;
  return started_;
}

int FileMd5Stream::ReadTo(const std::wstring& path, std::uint64_t end, const std::atomic<bool>* stop) {
  // Checked before the open, so that having nothing to read succeeds even when the file is gone.
  if (end <= offset_) return 0;
  // Without O_NONBLOCK the open of a named pipe waits for a writer, for ever.
  const plat::UniqueFd fd(::open(plat::ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat info = {};
  if (!fd.Valid() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return ReadTo(fd.Get(), end, stop);
}

int FileMd5Stream::ReadTo(int fd, std::uint64_t end, const std::atomic<bool>* stop) {
  if (end <= offset_) return 0;
  if (!Started()) return -1;
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(end - offset_, kMd5Step));
  if (buffer_.size() < wanted) buffer_.resize(wanted);
  while (offset_ < end) {
    if (Stopped(stop)) return -2;
    // With a 1 MiB buffer, 2.5 MiB are read as 1, 1 and 0.5 MiB; a short read only means another
    // round.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(end - offset_, buffer_.size()));
    const ssize_t got = reader_->ReadAt(fd, buffer_.data(), want, offset_);
    if (got <= 0) return -1;  // a read error, or the file was cut short meanwhile
    if (EVP_DigestUpdate(ctx_, buffer_.data(), static_cast<std::size_t>(got)) != 1) return -1;
    offset_ += static_cast<std::uint64_t>(got);
  }
  return 0;
}

bool FileMd5Stream::Take(Md5Digest& digest) {
  unsigned int length = 0;
  Md5Digest result = {};
  // Started() also initialises a context that was fed nothing, so an empty file gets the MD5 of no
  // bytes.
  const bool made = Started() && EVP_DigestFinal_ex(ctx_, result.data(), &length) == 1 && length == result.size();
  Reset();
  if (made) digest = result;
  return made;
}

void FileMd5Stream::Reset() {
  // The context is kept; clearing started_ makes the next use initialise it again, which discards
  // what it was fed.
  started_ = false;
  offset_ = 0;
}
