/*
 * Appends text and numbers to a fixed buffer; numbers are formatted in a local array first, then
 * pass through the same bounded Append.
 */
#include "ExceptionWatch/CrashText.h"

#include <cstring>

namespace crash {

CrashText::CrashText(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {
  if (capacity_ > 0) buffer_[0] = '\0';
}

void CrashText::Append(const char* text) { Append(text, std::strlen(text)); }

void CrashText::Append(const char* text, std::size_t length) {
  if (capacity_ == 0) return;
  // size_ stays at most capacity_ - 1, so this cannot wrap and the terminator has its byte.
  const std::size_t room = capacity_ - 1 - size_;
  const std::size_t n = length < room ? length : room;
  std::memcpy(buffer_ + size_, text, n);
  size_ += n;
  buffer_[size_] = '\0';
}

void CrashText::AppendHex(std::uintptr_t value, int width) { AppendDigits(value, 16, width, ' '); }

void CrashText::AppendDecimal(std::uint64_t value, int width) { AppendDigits(value, 10, width, '0'); }

// Digits come out lowest first and are copied back reversed: 0x1f at width 4 gives two blanks and
// 1f. Padding stops at 24, which leaves room for the 20 digits of the largest value.
void CrashText::AppendDigits(std::uint64_t value, unsigned base, int width, char pad) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = "0123456789abcdef"[value % base];
    value /= base;
  } while (value != 0);
  char text[48];
  int length = 0;
  for (int i = count; i < width && length < 24; ++i) text[length++] = pad;
  while (count > 0) text[length++] = digits[--count];
  Append(text, static_cast<std::size_t>(length));
}

}  // namespace crash
