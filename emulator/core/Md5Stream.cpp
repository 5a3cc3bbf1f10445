/*
 * Computes an MD5 digest over data fed in pieces and gives it as upper-case hexadecimal. Add and
 * AddFile feed one OpenSSL context; Peek reads the digest so far, while Finish ends the context
 * itself, so nothing may be added after it.
 */
#include "core/Md5Stream.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace emu {

void Md5Stream::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

Md5Stream::Md5Stream() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr); }

Md5Stream::~Md5Stream() = default;

void Md5Stream::Add(const char* data, std::size_t n) { EVP_DigestUpdate(context_.get(), data, n); }

namespace {

std::string Hex(evp_md_ctx_st* context) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

}  // namespace

std::string Md5Stream::Peek() const {
  // Finalizing ends a context, so a copy is finalized and the original can still take data.
  std::unique_ptr<evp_md_ctx_st, Free> copy(EVP_MD_CTX_new());
  EVP_MD_CTX_copy_ex(copy.get(), context_.get());
  return Hex(copy.get());
}

std::string Md5Stream::Finish() { return Hex(context_.get()); }

bool Md5Stream::AddFile(int fd) {
  std::vector<char> buffer(1 << 20);
  for (off_t offset = 0;;) {
    // Reads at an explicit offset, so the descriptor's own file position is neither used nor
    // moved.
    const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    Add(buffer.data(), static_cast<std::size_t>(n));
    offset += n;
  }
}

std::string Md5OfFile(int fd) {
  Md5Stream md5;
  // Empty on a read error.
  return md5.AddFile(fd) ? md5.Finish() : std::string();
}

}  // namespace emu
