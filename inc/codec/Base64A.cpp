/*
 * Decodes narrow Base64 text through the group decoder shared with the wide codec, into a buffer
 * that AllocDecodeBuffer sizes from the same text.
 */
#include "codec/Base64A.h"

#include <cstring>

#include "codec/Base64Groups.h"

using namespace codec_detail;

namespace {

constexpr auto kDecodeA = DecodeTable<std::int8_t>(-1, 64);

std::size_t Length(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

}  // namespace

bool CBase64A::AllocDecodeBuffer(const char* text, char** buffer, int* size) {
  const std::size_t capacity = DecodeCapacity(Length(text));
  if (size != nullptr) *size = CapacityAsInt(capacity);
  return AllocateZeroed(capacity, buffer);
}

char* CBase64A::Decode(const char* text, char* out) {
  const std::size_t n = Length(text);
  // Four characters fill 3 of the 6 bytes allocated for them, so zero bytes still follow the
  // result.
  if (out != nullptr && n != 0 && n % 4 == 0) DecodeGroups(text, n, out, kDecodeA);
  return out;
}

bool CBase64A::FreeBuffer(char* buffer) {
  delete[] buffer;
  return true;
}
