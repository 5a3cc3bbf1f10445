#pragma once

#include <cstddef>
#include <cstdint>

namespace crash {

// Text built in a caller's buffer without allocating, for signal handlers. What does not
// fit is cut; the text stays NUL-terminated.
class CrashText {
 public:
  CrashText(char* buffer, std::size_t capacity);
  CrashText(const CrashText&) = delete;
  CrashText& operator=(const CrashText&) = delete;

  void Append(const char* text);
  void Append(const char* text, std::size_t length);
  // As printf's "%*x": lower-case hex digits, blank-padded on the left to width.
  void AppendHex(std::uintptr_t value, int width);
  // Decimal, zero-padded on the left to width.
  void AppendDecimal(std::uint64_t value, int width);
  // True when length more bytes fit whole.
  bool Fits(std::size_t length) const { return size_ + length < capacity_; }

  const char* Data() const { return buffer_; }
  std::size_t Size() const { return size_; }

 private:
  void AppendDigits(std::uint64_t value, unsigned base, int width, char pad);

  char* buffer_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

}  // namespace crash
