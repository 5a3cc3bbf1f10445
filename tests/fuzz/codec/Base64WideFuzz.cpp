// The service library's wide Base64 decoders over reply text: the decoders write inside the
// buffer they are given, DecodeEx writes no more than three units a group, and the
// encoding of any octets decodes back to them.

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

#include "codec/Base64.h"
#include "plat/Text.h"

namespace {

using Buffer = std::unique_ptr<wchar_t, bool (*)(wchar_t*)>;

Buffer DecodeBuffer(const std::wstring& text, int* capacity) {
  wchar_t* buffer = nullptr;
  if (!CBase64::AllocDecodeBuffer(text.c_str(), &buffer, capacity)) std::abort();
  return Buffer(buffer, &CBase64::FreeBuffer);
}

void DecodeReply(const std::wstring& text) {
  int capacity = 0;
  Buffer whole = DecodeBuffer(text, &capacity);
  CBase64::Decode(text.c_str(), whole.get());
  Buffer octets = DecodeBuffer(text, &capacity);
  const int count = CBase64::DecodeEx(text.c_str(), octets.get());
  if (count < 0 || count > capacity || static_cast<std::size_t>(count) > 3 * (std::wcslen(text.c_str()) / 4)) {
    std::abort();
  }
}

// Units of one octet each, zeros left out (the texts are zero-terminated).
void RoundTrip(const std::uint8_t* data, std::size_t size) {
  std::wstring units;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) units += static_cast<wchar_t>(data[i]);
  }
  if (units.empty()) return;
  wchar_t* encoded = nullptr;
  if (!CBase64::AllocEncodeBuffer(units.c_str(), &encoded)) std::abort();
  Buffer owned(encoded, &CBase64::FreeBuffer);
  const std::wstring text = CBase64::Encode(units.c_str(), encoded);
  int capacity = 0;
  Buffer decoded = DecodeBuffer(text, &capacity);
  const int count = CBase64::DecodeEx(text.c_str(), decoded.get());
  if (std::wstring(decoded.get(), static_cast<std::size_t>(count)) != units) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DecodeReply(plat::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
  RoundTrip(data, size);
  return 0;
}
