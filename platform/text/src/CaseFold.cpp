/*
 * Maps and compares text without regard to case through two constant tables, with no locale
 * involved. The comparisons share one loop that takes a folded character from each side and stops
 * at the first difference; narrow text is decoded from UTF-8 on the way. Folding applies the upper
 * mapping and then the lower one, while ToLower and ToUpper apply a single mapping to each
 * character.
 */
#include <algorithm>
#include <span>

#include "CodePoint.h"
#include "plat/Text.h"

namespace plat {

namespace {

// Simple (one code point to one) case mappings of ASCII, Latin-1, Latin Extended-A, Greek
// and Cyrillic. A range maps first, first + step, ... up to last by adding delta.
struct CaseRange {
  char32_t first;
  char32_t last;
  int delta;
  // With step 2 only every second code point is mapped, where capitals and small letters
  // alternate: 0x0100 to 0x012E takes 0x0100, 0x0102 and so on, and leaves 0x0101 alone.
  int step;
};

// Must stay sorted by first and free of overlaps, or the binary search in Map picks the wrong
// range.
constexpr CaseRange kToLower[] = {
    {0x0041, 0x005A, 32, 1},   {0x00C0, 0x00D6, 32, 1},  {0x00D8, 0x00DE, 32, 1},
    {0x0100, 0x012E, 1, 2},    {0x0130, 0x0130, -199, 1}, {0x0132, 0x0136, 1, 2},
    {0x0139, 0x0147, 1, 2},    {0x014A, 0x0176, 1, 2},   {0x0178, 0x0178, -121, 1},
    {0x0179, 0x017D, 1, 2},    {0x0370, 0x0372, 1, 2},   {0x0376, 0x0376, 1, 1},
    {0x037F, 0x037F, 116, 1},  {0x0386, 0x0386, 38, 1},  {0x0388, 0x038A, 37, 1},
    {0x038C, 0x038C, 64, 1},   {0x038E, 0x038F, 63, 1},  {0x0391, 0x03A1, 32, 1},
    {0x03A3, 0x03AB, 32, 1},   {0x03CF, 0x03CF, 8, 1},   {0x03D8, 0x03EE, 1, 2},
    {0x03F4, 0x03F4, -60, 1},  {0x03F7, 0x03F7, 1, 1},   {0x03F9, 0x03F9, -7, 1},
    {0x03FA, 0x03FA, 1, 1},    {0x03FD, 0x03FF, -130, 1}, {0x0400, 0x040F, 80, 1},
    {0x0410, 0x042F, 32, 1},   {0x0460, 0x0480, 1, 2},   {0x048A, 0x04BE, 1, 2},
    {0x04C0, 0x04C0, 15, 1},   {0x04C1, 0x04CD, 1, 2},   {0x04D0, 0x04FE, 1, 2},
};

// Sorted like kToLower but not its mirror, since several small forms share a capital: 0x017F (ſ)
// gives 383 - 300 = 83, S, whose lower case is s.
constexpr CaseRange kToUpper[] = {
    {0x0061, 0x007A, -32, 1},  {0x00B5, 0x00B5, 743, 1}, {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},  {0x00FF, 0x00FF, 121, 1}, {0x0101, 0x012F, -1, 2},
    {0x0131, 0x0131, -232, 1}, {0x0133, 0x0137, -1, 2},  {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},   {0x017A, 0x017E, -1, 2},  {0x017F, 0x017F, -300, 1},
    {0x0371, 0x0373, -1, 2},   {0x0377, 0x0377, -1, 1},  {0x037B, 0x037D, 130, 1},
    {0x03AC, 0x03AC, -38, 1},  {0x03AD, 0x03AF, -37, 1}, {0x03B1, 0x03C1, -32, 1},
    {0x03C2, 0x03C2, -31, 1},  {0x03C3, 0x03CB, -32, 1}, {0x03CC, 0x03CC, -64, 1},
    {0x03CD, 0x03CE, -63, 1},  {0x03D0, 0x03D0, -62, 1}, {0x03D1, 0x03D1, -57, 1},
    {0x03D5, 0x03D5, -47, 1},  {0x03D6, 0x03D6, -54, 1}, {0x03D7, 0x03D7, -8, 1},
    {0x03D9, 0x03EF, -1, 2},   {0x03F0, 0x03F0, -86, 1}, {0x03F1, 0x03F1, -80, 1},
    {0x03F2, 0x03F2, 7, 1},    {0x03F3, 0x03F3, -116, 1}, {0x03F5, 0x03F5, -96, 1},
    {0x03F8, 0x03F8, -1, 1},   {0x03FB, 0x03FB, -1, 1},  {0x0430, 0x044F, -32, 1},
    {0x0450, 0x045F, -80, 1},  {0x0461, 0x0481, -1, 2},  {0x048B, 0x04BF, -1, 2},
    {0x04C2, 0x04CE, -1, 2},   {0x04CF, 0x04CF, -15, 1}, {0x04D1, 0x04FF, -1, 2},
};

// The search finds the first range that starts after c, so the one before it is the sole
// candidate. For 0x0102 in kToLower that is 0x0100 to 0x012E; the offset 2 fits the step, and the
// result is 0x0103.
char32_t Map(std::span<const CaseRange> table, char32_t c) {
  auto it = std::upper_bound(table.begin(), table.end(), c,
                             [](char32_t v, const CaseRange& r) { return v < r.first; });
  // c lies below the whole table, and there is no range to step back to.
  if (it == table.begin()) return c;
  const CaseRange& r = *--it;
  // The candidate may end before c: 0x00D7 (×) lands on the range up to 0x00D6 and stays as it is.
  // Values beyond Unicode leave here too, before the cast to int.
  if (c > r.last || (c - r.first) % r.step != 0) return c;
  return static_cast<char32_t>(static_cast<int>(c) + r.delta);
}

char32_t Lower(char32_t c) { return Map(kToLower, c); }
char32_t Upper(char32_t c) { return Map(kToUpper, c); }

// A byte of a malformed UTF-8 sequence stands for itself above the Unicode range, so two
// different malformed names never compare equal.
constexpr char32_t kRawByte = 0x110000;

// ASCII folds to its lower case, as the tables have it, without their search.
char32_t FoldAscii(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

char32_t NextFolded(std::string_view text, std::size_t& i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) {
    ++i;
    return FoldAscii(byte);
  }
  char32_t c;
  const std::size_t length = detail::DecodeUtf8(text, i, &c);
  // i moves by one byte, not by the returned length, so each byte of a bad sequence gives its own
  // value: a cut-off E2 82 yields 0x1100E2, then 0x110082. Both sort after every code point.
  if (c == detail::kNotDecoded) return kRawByte + static_cast<unsigned char>(text[i++]);
  i += length;
  return detail::FoldCase(c);
}

char32_t NextFolded(std::wstring_view text, std::size_t& i) {
  const auto c = static_cast<char32_t>(text[i++]);
  return c < 0x80 ? FoldAscii(c) : detail::FoldCase(c);
}

template <typename View>
int Compare(View a, View b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = NextFolded(a, i);
    const char32_t y = NextFolded(b, j);
    if (x != y) return x < y ? -1 : 1;
  }
  // At most one side has text left here, and that side is the greater: a prefix sorts before the
  // longer text.
  return static_cast<int>(i < a.size()) - static_cast<int>(j < b.size());
}

template <char32_t (*Mapping)(char32_t)>
std::wstring MapAll(std::wstring_view text) {
  std::wstring out(text);
  for (wchar_t& w : out) w = static_cast<wchar_t>(Mapping(static_cast<char32_t>(w)));
  return out;
}

}  // namespace

// Through the upper case first, so that variant forms (ſ, ς, µ) meet their plain letter.
char32_t detail::FoldCase(char32_t c) { return Lower(Upper(c)); }

int CompareNoCase(std::wstring_view a, std::wstring_view b) { return Compare(a, b); }
int CompareNoCase(std::string_view a, std::string_view b) { return Compare(a, b); }
// Wide folding turns one element into one, so different sizes already mean different texts.
bool EqualsNoCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && Compare(a, b) == 0;
}
// Sizes cannot decide here: ſ takes two bytes in UTF-8 and still equals the one-byte s.
bool EqualsNoCase(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }
std::wstring ToLower(std::wstring_view text) { return MapAll<Lower>(text); }
std::wstring ToUpper(std::wstring_view text) { return MapAll<Upper>(text); }

// Bytes from 0x80 up fall outside A to Z, so UTF-8 sequences pass through whole.
std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return out;
}

}  // namespace plat
