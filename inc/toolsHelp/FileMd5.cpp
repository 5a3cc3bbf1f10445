/*
 * Streams a file through MD5 with one fixed buffer, so memory use does not grow with the file.
 */
#include "toolsHelp/FileMd5.h"

#include <memory>
#include <new>

#include "codec/HexDigest.h"
#include "codec/Md5.h"
#include "plat/File.h"
#include "server/src/log/Log.h"

namespace {

constexpr std::size_t kReadPiece = 64 * 1024;  // the allocation granularity files are read in

}  // namespace

std::string FileMd5(const std::wstring& path) {
  plat::File file;
  if (file.Open(path, plat::FileAccess::Read, plat::FileDisposition::OpenExisting) != plat::ERROR_SUCCESS) {
    return {};
  }
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[kReadPiece]);
  if (!buffer) {
    QS_LOG(LOG_ERROR, "FileMd5", L"计算MD5值，申请内存失败[%s]", path);
    return {};
  }
  MD5_CTX context;
  MD5Init(&context, 0);
  // done starts at 1 only to enter the loop. A read of 0 bytes marks the end of the file, and the
  // MD5Update after it adds nothing.
  for (std::size_t done = 1; done != 0;) {
    if (file.Read(buffer.get(), kReadPiece, &done) != plat::ERROR_SUCCESS) return {};
    MD5Update(&context, buffer.get(), static_cast<std::uint32_t>(done));
  }
  MD5Final(&context);
  return UpperHex(context.digest, sizeof context.digest);
}
