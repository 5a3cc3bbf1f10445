/*
 * Encodes and decodes Base64 over wide text. A caller sizes a buffer from the text with an Alloc
 * function, passes the same text to the matching coder and then releases the buffer. The coders
 * check the whole text before writing. Decode uses the group arithmetic shared with the narrow
 * codec, while DecodeEx has its own loop that leaves out padded places and counts what it writes.
 */
#include "codec/Base64.h"

#include <cwchar>

#include "codec/Base64Groups.h"

using namespace codec_detail;

namespace {

constexpr auto kDecode = DecodeTable<std::uint16_t>(0xFFFF, 64);
// Pads and unknown characters are both 0 here, so they add no bits to the 24-bit group.
constexpr auto kDecodeEx = DecodeTable<std::uint8_t>(0, 0);

std::size_t Length(const wchar_t* text) { return text == nullptr ? 0 : std::wcslen(text); }

// Units above 255 make the text invalid: each unit must hold one octet.
bool IsOctets(const wchar_t* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    // The unsigned cast makes a negative unit large, so it fails too. DecodeEx relies on this
    // check to index its table directly.
    if (static_cast<std::uint32_t>(text[i]) > 255) return false;
  }
  return true;
}

// A text the decoders take: whole groups of octets.
bool IsDecodable(const wchar_t* text, std::size_t length) {
  return length != 0 && length % 4 == 0 && IsOctets(text, length);
}

wchar_t Letter(unsigned value) { return static_cast<wchar_t>(kBase64Alphabet[value & 63]); }

void EncodeGroup(const wchar_t* in, std::size_t count, wchar_t* out) {
  const unsigned b0 = in[0], b1 = count > 1 ? in[1] : 0, b2 = count > 2 ? in[2] : 0;
  out[0] = Letter(b0 >> 2);
  // Letter masks off the bits above the low six. A lone 'M' (77) gives 19 and then 1232 & 63 = 16,
  // so the group is "TQ==".
  out[1] = Letter(b0 * 16 + (b1 >> 4));
  out[2] = count > 1 ? Letter(b1 * 4 + (b2 >> 6)) : L'=';
  out[3] = count > 2 ? Letter(b2) : L'=';
}

}  // namespace

bool CBase64::AllocEncodeBuffer(const wchar_t* text, wchar_t** buffer) {
  const std::size_t n = Length(text);
  // Four units need two groups: 4 * 1 + 5 = 9, which is 8 characters and the terminator.
  return AllocateZeroed(4 * (n / 3) + (n % 3 == 0 ? 1 : 5), buffer);
}

wchar_t* CBase64::Encode(const wchar_t* text, wchar_t* out) {
  const std::size_t n = Length(text);
  if (n == 0 || out == nullptr || !IsOctets(text, n)) return out;
  wchar_t* at = out;
  for (std::size_t i = 0; i < n; i += 3, at += 4) EncodeGroup(text + i, n - i, at);
  *at = L'\0';
  return out;
}

bool CBase64::AllocDecodeBuffer(const wchar_t* text, wchar_t** buffer) {
  return AllocateZeroed(DecodeCapacity(Length(text)), buffer);
}

bool CBase64::AllocDecodeBuffer(const wchar_t* text, wchar_t** buffer, int* size) {
  const std::size_t capacity = DecodeCapacity(Length(text));
  if (size != nullptr) *size = CapacityAsInt(capacity);
  return AllocateZeroed(capacity, buffer);
}

wchar_t* CBase64::Decode(const wchar_t* text, wchar_t* out) {
  const std::size_t n = Length(text);
  if (out != nullptr && IsDecodable(text, n)) DecodeGroups(text, n, out, kDecode);
  return out;
}

int CBase64::DecodeEx(const wchar_t* text, wchar_t* out) {
  const std::size_t n = Length(text);
  if (out == nullptr || !IsDecodable(text, n)) return 0;
  // IsDecodable guarantees at least four characters, so both look-backs stay inside the text.
  const int pads = text[n - 1] != L'=' ? 0 : text[n - 2] == L'=' ? 2 : 1;
  int written = 0;
  for (std::size_t i = 0; i < n; i += 4) {
    const std::uint32_t v = (kDecodeEx[text[i]] << 18) | (kDecodeEx[text[i + 1]] << 12) |
                            (kDecodeEx[text[i + 2]] << 6) | kDecodeEx[text[i + 3]];
    // Only the last group is shortened, "TQ==" yielding 3 - 2 = 1 octet; a "=" in an earlier group
    // counts as 0 and still yields three.
    const int take = i + 4 < n ? 3 : 3 - pads;
    for (int k = 0; k < take; ++k) out[written++] = static_cast<wchar_t>((v >> (16 - 8 * k)) & 0xff);
  }
  return written;
}

bool CBase64::FreeBuffer(wchar_t* buffer) {
  delete[] buffer;
  return true;
}
