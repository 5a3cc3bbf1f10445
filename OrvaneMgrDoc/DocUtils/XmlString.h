#pragma once

#include <cstdint>

// A counted UTF-16 text in a buffer of nLength + 1 units ending in 0, made with new[];
// empty: nLength 0 and pText null. The operations fill an empty destination and never free
// what it held: the record's owner frees pText with delete[] (Release) and empties it.
// Positions and lengths count UTF-16 units. No lock: one thread at a time.
struct XmlString {
  std::uint32_t nLength = 0;
  char16_t* pText = nullptr;

  // A copy of the zero-terminated text (an empty text gives a one-unit buffer). 0 for null.
  static int Assign(const char16_t* text, XmlString& dest);
  // The units at positions 0 to n, both ends included (n + 1 units). 0 when the source
  // holds no unit at n (an empty source included).
  static int Left(XmlString& dest, std::uint32_t n, const XmlString& source);
  // The units from start to the end (empty when start is the length). 0 beyond the length.
  static int Mid(XmlString& dest, const XmlString& source, std::uint32_t start);
  // The first n units and a 0 into buffer (at least n + 1 units); written = n + 1. 0 when
  // n exceeds the length: neither buffer nor written is touched.
  static int CopyTo(std::uint32_t n, const XmlString& source, char16_t* buffer, std::int32_t& written);
  // An independent copy. 0 for an empty source.
  static int Copy(XmlString& dest, const XmlString& source);
  // Frees the buffer and empties the record.
  static void Release(XmlString& text);
};
