#include "families/DiskBlobs.h"

#include <openssl/evp.h>

#include <cerrno>

#include "core/AtomicFile.h"
#include "plat/Folders.h"

namespace emu::disk {

std::string DiskBlobs::Md5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

std::string DiskBlobs::PathOf(const std::string& digest) const { return dir_ + "/" + digest; }

int DiskBlobs::Put(std::string_view bytes, std::string* digest) {
  *digest = Md5(bytes);
  if (int rc = plat::MakeDirs(dir_, 0700)) return rc;
  return WriteFileAtomically(PathOf(*digest), bytes, 0600);
}

bool DiskBlobs::IsDigest(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

bool DiskBlobs::Get(const std::string& digest, std::string* bytes) const {
  return IsDigest(digest) && ReadWholeFile(PathOf(digest), bytes);
}

}  // namespace emu::disk
