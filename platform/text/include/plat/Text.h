#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/Export.h"

// Text at the edges. Wide text is std::wstring (UTF-32 on Linux); narrow text is UTF-8.
// No conversion here depends on the C locale. Invalid input never throws.
namespace plat {

// Invalid code units (unpaired surrogates, values above U+10FFFF) become U+FFFD.
ORVANE_EXPORT std::string ToUtf8(std::wstring_view text);
// Malformed UTF-8 (bad lead or continuation bytes, overlongs, surrogates, truncation)
// becomes U+FFFD per maximal bad subsequence, as the Windows conversion does.
ORVANE_EXPORT std::wstring FromUtf8(std::string_view text);

// GBK (code page 936) through iconv. Characters GBK cannot hold become '?'; bytes that
// are not valid GBK become U+FFFD, one per byte. Empty when the system has no GBK converter.
ORVANE_EXPORT std::string ToGbk(std::wstring_view text);
ORVANE_EXPORT std::wstring FromGbk(std::string_view text);

// UTF-16 for formats that count UTF-16 units or store UTF-16LE (queue files, digests over
// UTF-16 bytes, copy-data payloads, shared-memory records, fixed wide arrays).
ORVANE_EXPORT std::u16string ToUtf16(std::wstring_view text);      // invalid code points become U+FFFD
ORVANE_EXPORT std::wstring FromUtf16(std::u16string_view text);    // unpaired surrogates become U+FFFD
ORVANE_EXPORT std::size_t Utf16Length(std::wstring_view text);     // UTF-16 units ToUtf16 would produce
ORVANE_EXPORT std::string ToUtf16Le(std::wstring_view text);       // little-endian bytes, no BOM, no terminator
// Reads little-endian bytes; an odd trailing byte is ignored; stops at the first U+0000
// when stopAtNul is set (fixed arrays).
ORVANE_EXPORT std::wstring FromUtf16Le(const void* bytes, std::size_t byteCount, bool stopAtNul = false);
// Writes text into a fixed array of `units` UTF-16LE units, truncated (never in the middle
// of a surrogate pair) so that a terminating zero always fits; the rest is zero-filled.
ORVANE_EXPORT void WriteUtf16LeFixed(std::wstring_view text, void* dest, std::size_t units);

// Case-insensitive comparison the way the client compares names (simple case folding of
// each code point; ASCII and Latin/Greek/Cyrillic letters fold, CJK has no case). Order is
// by the folded (lower-case) code points, independent of any locale.
ORVANE_EXPORT int CompareNoCase(std::wstring_view a, std::wstring_view b);  // <0, 0, >0
// UTF-8. Bytes of malformed sequences compare by their values, so names that differ
// only there never compare equal.
ORVANE_EXPORT int CompareNoCase(std::string_view a, std::string_view b);
// Natural order of names, as a file manager sorts them ("file2" < "file10"): runs of ASCII
// digits compare by numeric value (any length; leading zeros add nothing), every other code
// point as CompareNoCase compares it, so a digit sorts after a space and before a letter.
// Names that differ only in case compare equal. Names that differ only in leading zeros
// are ordered by their first pair of equal numbers written with different lengths: the
// shorter one sorts first ("a1" < "a01" < "a001", "x1y01" < "x01y1"). <0, 0, >0.
ORVANE_EXPORT int CompareLogical(std::wstring_view a, std::wstring_view b);
ORVANE_EXPORT bool EqualsNoCase(std::wstring_view a, std::wstring_view b);
ORVANE_EXPORT bool EqualsNoCase(std::string_view a, std::string_view b);
// Simple one-to-one mappings (ß stays ß); letters outside Latin/Greek/Cyrillic are kept.
ORVANE_EXPORT std::wstring ToLower(std::wstring_view text);
ORVANE_EXPORT std::wstring ToUpper(std::wstring_view text);
ORVANE_EXPORT std::string ToLowerAscii(std::string_view text);  // A-Z only

}  // namespace plat
