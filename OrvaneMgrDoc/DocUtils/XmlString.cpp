/*
 * Copies and cuts counted UTF-16 texts. Each operation that makes a text checks its input first
 * and then lets Fill allocate the buffer, so a result of 0 means the destination was not touched.
 */
#include "DocUtils/XmlString.h"

#include <algorithm>

namespace {

// Fills dest with count units of from and a 0 behind them.
void Fill(XmlString& dest, const char16_t* from, std::uint32_t count) {
  dest.pText = new char16_t[count + 1];
  std::copy(from, from + count, dest.pText);
  dest.pText[count] = 0;
  dest.nLength = count;
}

}  // namespace

int XmlString::Assign(const char16_t* text, XmlString& dest) {
  if (text == nullptr) return 0;
  std::uint32_t length = 0;
  while (text[length] != 0) ++length;
  Fill(dest, text, length);
  return 1;
}

int XmlString::Left(XmlString& dest, std::uint32_t n, const XmlString& source) {
  if (source.pText == nullptr || n >= source.nLength) return 0;
  // n is a position, not a count: "abcd" with n = 1 gives "ab".
  Fill(dest, source.pText, n + 1);
  return 1;
}

int XmlString::Mid(XmlString& dest, const XmlString& source, std::uint32_t start) {
  if (start > source.nLength) return 0;
  // Gives Fill a valid address when an empty source without a buffer is cut at 0.
  static const char16_t kNothing = 0;
  Fill(dest, source.pText != nullptr ? source.pText + start : &kNothing, source.nLength - start);
  return 1;
}

int XmlString::CopyTo(std::uint32_t n, const XmlString& source, char16_t* buffer, std::int32_t& written) {
  if (n > source.nLength || buffer == nullptr) return 0;
  // With n = 0 the source may have no buffer, so it is not read.
  if (n > 0) std::copy(source.pText, source.pText + n, buffer);
  buffer[n] = 0;
  // Counts the closing 0 as well: three units copied give 4.
  written = static_cast<std::int32_t>(n + 1);
  return 1;
}

int XmlString::Copy(XmlString& dest, const XmlString& source) {
  if (source.nLength == 0 || source.pText == nullptr) return 0;
  Fill(dest, source.pText, source.nLength);
  return 1;
}

void XmlString::Release(XmlString& text) {
  delete[] text.pText;
  // Emptying the record makes a second Release harmless, as delete[] accepts null.
  text.pText = nullptr;
  text.nLength = 0;
}
