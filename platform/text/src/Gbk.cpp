#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

#include "CodePoint.h"
#include "plat/Text.h"

namespace plat {

namespace {

struct IconvCloser {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
// A converter is used by one call only: iconv state is not shared between threads.
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// "WCHAR_T" is the wchar_t encoding itself (UCS-4 in host order), whatever the locale.
constexpr const char* kWide = "WCHAR_T";
constexpr const char* kGbk = "GBK";

Converter Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Runs all of `in` through the converter. Input it refuses, and an incomplete sequence at
// the end, is replaced by `bad` and passed over `skip` bytes at a time.
std::string Run(iconv_t cd, std::string_view in, std::string_view bad, std::size_t skip) {
  std::string out;
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char chunk[1024];
  while (srcLeft > 0) {
    char* dst = chunk;
    std::size_t dstLeft = sizeof chunk;
    const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    out.append(bad);
    const std::size_t n = std::min(skip, srcLeft);
    src += n;
    srcLeft -= n;
  }
  return out;
}

std::string_view BytesOf(std::wstring_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)};
}

std::wstring WideFromBytes(const std::string& bytes) {
  std::wstring out(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * sizeof(wchar_t));
  return out;
}

}  // namespace

std::string ToGbk(std::wstring_view text) {
  const Converter cd = Open(kGbk, kWide);
  if (!cd) return {};
  return Run(cd.get(), BytesOf(text), "?", sizeof(wchar_t));
}

std::wstring FromGbk(std::string_view text) {
  const Converter cd = Open(kWide, kGbk);
  if (!cd) return {};
  static constexpr wchar_t kBad = detail::kReplacement;
  return WideFromBytes(Run(cd.get(), text, BytesOf({&kBad, 1}), 1));
}

}  // namespace plat
