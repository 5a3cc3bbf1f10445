// The service library's narrow Base64 decoder: it writes inside its buffer, and the wide
// encoder's text of any octets decodes back to them (the pad places as zeros).

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "codec/Base64.h"
#include "codec/Base64A.h"

namespace {

std::string Decode(const std::string& text) {
  char* buffer = nullptr;
  int capacity = 0;
  if (!CBase64A::AllocDecodeBuffer(text.c_str(), &buffer, &capacity)) std::abort();
  std::unique_ptr<char, bool (*)(char*)> owned(buffer, &CBase64A::FreeBuffer);
  CBase64A::Decode(text.c_str(), buffer);
  return std::string(buffer, static_cast<std::size_t>(capacity));
}

std::string WideEncode(const std::string& bytes) {
  std::wstring units;
  for (unsigned char c : bytes) units += static_cast<wchar_t>(c);
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocEncodeBuffer(units.c_str(), &buffer)) std::abort();
  std::unique_ptr<wchar_t, bool (*)(wchar_t*)> owned(buffer, &CBase64::FreeBuffer);
  const std::wstring text = CBase64::Encode(units.c_str(), buffer);
  return std::string(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Decode(text);
  const std::string bytes(text.c_str());  // up to the first zero, as a text
  if (bytes.empty()) return 0;
  const std::string decoded = Decode(WideEncode(bytes));
  if (decoded.compare(0, bytes.size(), bytes) != 0) std::abort();
  if (decoded.find_first_not_of('\0', bytes.size()) != std::string::npos) std::abort();
  return 0;
}
