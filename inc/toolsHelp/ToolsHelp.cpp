/*
 * Checks arguments, converts between wide and narrow text, and hands the digest work to the block,
 * file and mapping helpers; the text, folder and GUID functions do their work here. The functions
 * share no state and need no order of calls. Signed sizes are tested before they are cast to
 * size_t, where a negative one would turn into a huge length.
 */
#include "toolsHelp/ToolsHelp.h"

#include <sys/random.h>
#include <sys/stat.h>

#include <cwchar>

#include "codec/HexDigest.h"
#include "server/src/log/Log.h"
#include "text/CodePage.h"
#include "text/NumberText.h"
#include "toolsHelp/BlockDigest.h"
#include "toolsHelp/FileMd5.h"
#include "toolsHelp/MappedFile.h"
#include "toolsHelp/OnceValue.h"

int CToolsHelp::MD5File(wchar_t* buffer, int size, const wchar_t* path) {
  // 32 digits and a terminator need 33 characters, so a size of 32 cannot hold even a digest
  // alone.
  if (buffer == nullptr || path == nullptr || size <= 32) {
    QS_LOG(LOG_ERROR, "CToolsHelp::MD5File", L"MD5File(0x%p,%d,%s),参数无效", static_cast<void*>(buffer), size,
           path != nullptr ? path : L"NULL");
    return -1;
  }
  const std::string digest = FileMd5(path);
  // The buffer must hold terminated text on entry, if only an empty one, because the digits go
  // behind it. With size 40, 7 characters of text leave room (7 + 32 = 39), while 8 are refused
  // and the buffer stays unchanged.
  const std::size_t kept = std::wcslen(buffer);
  if (digest.empty() || kept + digest.size() >= static_cast<std::size_t>(size)) return -1;
  std::copy(digest.begin(), digest.end(), buffer + kept);
  buffer[kept + digest.size()] = L'\0';
  QS_LOG(LOG_INFO, "CToolsHelp::MD5File", L"文件[%s] MD5[%s]", path, digest.c_str());
  return 0;
}

std::string CToolsHelp::Md5CalFile(const std::wstring& path, int blockSize, int kind) {
  if (blockSize < 1 || (kind != 1 && kind != 2)) return {};
  MappedFile file;
  if (!file.Open(WideToUtf8(path))) {
    QS_LOG(LOG_ERROR, "CToolsHelp::Md5CalFile", L"%sFileMapping Error!", path.c_str());
    return {};
  }
  if (kind == 1) return BlockDigest(file.Data(), file.Size(), static_cast<std::size_t>(blockSize), 16);
  unsigned char digest[16];
  Md5Of(file.Data(), file.Size(), digest);
  return UpperHex(digest, sizeof digest);
}

std::string CToolsHelp::Md5PartiallyMd5(const unsigned char* bytes, int length, int blockSize) {
  // Null bytes are accepted together with length 0, which digests the empty text.
  if (blockSize < 1 || length < 0 || (bytes == nullptr && length > 0)) return {};
  return BlockDigest(bytes, static_cast<std::size_t>(length), static_cast<std::size_t>(blockSize), 16);
}

std::wstring CToolsHelp::Md5GuidMd5(const std::wstring& text, int /*unused*/, int blockSize) {
  if (blockSize < 1) return {};
  const std::string bytes = WideToAnsi(text);
  return AnsiToWide(BlockDigest(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                static_cast<std::size_t>(blockSize), 6));
}

int CToolsHelp::GetMD5_GUID(std::wstring& out) {
  out = MakeOnceValue(plat::ProcessClock());
  return 1;
}

bool CToolsHelp::NewGuid(std::wstring& out) {
  unsigned char b[16];
  // A short result counts as failure too, so no GUID is built from bytes that were never filled.
  if (::getrandom(b, sizeof b, 0) != static_cast<ssize_t>(sizeof b)) return false;
  // The two masks overwrite only the marker bits: 0xA7 in byte 6 becomes 0x47, and 0xFF in byte 8
  // becomes 0xBF. The remaining 122 bits stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  const std::string text = "{" + UpperHex(b, 4) + "-" + UpperHex(b + 4, 2) + "-" + UpperHex(b + 6, 2) + "-" +
                           UpperHex(b + 8, 2) + "-" + UpperHex(b + 10, 6) + "}";
  out = AnsiToWide(text);
  return true;
}

void CToolsHelp::stringReplace(std::wstring& text, const std::wstring& find, const std::wstring& put) {
  if (find.empty()) return;
  // The search resumes behind the inserted text, so the loop ends even when put contains find:
  // replacing "a" by "aa" in "aba" gives "aabaa".
  for (std::size_t at = text.find(find); at != std::wstring::npos; at = text.find(find, at + put.size())) {
    text.replace(at, find.size(), put);
  }
}

bool CToolsHelp::createMultipleDirectory(const std::wstring& path) {
  const std::string narrow = WideToUtf8(path);
  bool made = false;
  const std::size_t first = narrow.find('/');
  // mkdir also fails for a folder that exists already, so a failure does not stop the walk. made
  // is overwritten at each step and in the end tells only about the deepest folder.
  for (std::size_t at = first == std::string::npos ? first : narrow.find('/', first + 1); at != std::string::npos;
       at = narrow.find('/', at + 1)) {
    made = ::mkdir(narrow.substr(0, at).c_str(), 0755) == 0;
  }
  return made;
}

int CToolsHelp::GetReturnCode(const std::wstring& statusLine) {
  const std::size_t protocol = statusLine.find(L"HTTP");
  const std::size_t blank = protocol == std::wstring::npos ? protocol : statusLine.find(L' ', protocol);
  if (blank == std::wstring::npos) return -1;
  const std::size_t end = statusLine.find(L' ', blank + 1);
  // In "HTTP/1.1 200 OK" the blanks are at 8 and 12, so 3 characters from 9 on give "200". Without
  // a second blank the count is npos and the rest of the line is taken.
  const std::wstring code = statusLine.substr(blank + 1, end == std::wstring::npos ? end : end - blank - 1);
  return WStringToInt(code);
}
