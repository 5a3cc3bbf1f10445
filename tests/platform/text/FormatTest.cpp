#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <string>
#include <vector>

#include "plat/Format.h"
#include "plat/WinTypes.h"

using namespace plat;

namespace {

constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto kUint64Max = std::numeric_limits<std::uint64_t>::max();

enum class Color { kRed = 3 };

template <typename C>
struct FormatCase {
  const char* call;
  std::basic_string<C> actual;
  std::basic_string<C> expected;
};

// A row of a format table: the call as written, what it gave and what it should give.
#define ROW(expected, ...) {#__VA_ARGS__, Format(__VA_ARGS__), expected}

template <typename C, std::size_t N>
void Check(const FormatCase<C> (&cases)[N]) {
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.call;
}

const char* const kNullNarrow = nullptr;
const wchar_t* const kNullWide = nullptr;

}  // namespace

// Text of either width goes into a wide format through %s, %S, %ls, %hs and %ws alike.
TEST(Format, WideFormatTakesTextOfEitherWidth) {
  const std::string narrow = "中文";
  const std::wstring wide = L"宽";
  const FormatCase<wchar_t> cases[] = {
      ROW(L"wide", L"%s", L"wide"),
      ROW(L"narrow", L"%s", "narrow"),
      ROW(L"中文", L"%s", narrow),
      ROW(L"中文", L"%s", std::string_view(narrow)),
      ROW(L"宽", L"%s", wide),
      ROW(L"宽", L"%s", std::wstring_view(wide)),
      ROW(L"中文|宽", L"%S|%S", narrow, wide),
      ROW(L"a b c d", L"%ls %hs %ws %hs", L"a", "b", L"c", L"d"),
      ROW(L"(null) (null)", L"%s %S", kNullNarrow, kNullWide),
      ROW(L"(nu|(nu", L"%.3s|%.3s", kNullNarrow, kNullWide),
      ROW(L"abc", L"%.3s", L"abcdef"),
      ROW(L"中文", L"%.2s", "中文测试"),  // precision counts characters, not bytes
      ROW(L"ab        |", L"%-10s|", "ab"),
      ROW(L"   ab", L"%5s", L"ab"),
      ROW(L"中文  |", L"%-4s|", L"中文"),
      ROW(L"\uFFFD", L"%s", "\xFF"),
  };
  Check(cases);
}

// Wide text goes into a narrow format as UTF-8.
TEST(Format, NarrowFormatTakesTextOfEitherWidth) {
  const std::wstring wide = L"中文";
  const FormatCase<char> cases[] = {
      ROW("中文", "%s", wide),
      ROW("中文", "%S", L"中文"),
      ROW("x y", "%ls %hs", L"x", "y"),
      ROW("中文/ascii", "%s/%s", std::wstring_view(wide), "ascii"),
      ROW("(null)", "%s", kNullWide),
      ROW("\xEF\xBF\xBD", "%s", std::wstring(1, static_cast<wchar_t>(0xD800))),
      ROW("Tessaly管家 1", "%s %d", L"Tessaly管家", 1),
  };
  Check(cases);
}

// Integer sizes keep their Windows meaning; a 64-bit value prints whole wherever it goes.
TEST(Format, IntegerConversions) {
  const FormatCase<wchar_t> cases[] = {
      ROW(L"-9223372036854775808", L"%I64d", kInt64Min),
      ROW(L"9223372036854775807", L"%I64d", kInt64Max),
      ROW(L"18446744073709551615", L"%I64u", kUint64Max),
      ROW(L"-1", L"%I64d", kUint64Max),
      ROW(L"deadbeefcafe DEADBEEFCAFE", L"%I64x %I64X", 0xDEADBEEFCAFEull, 0xDEADBEEFCAFEull),
      ROW(L"-5", L"%I32d", -5),
      ROW(L"-9223372036854775808", L"%lld", kInt64Min),
      ROW(L"18446744073709551615", L"%llu", kUint64Max),
      ROW(L"-2147483648", L"%ld", LONG{-2147483647 - 1}),
      ROW(L"4294967295", L"%lu", DWORD{0xFFFFFFFF}),
      ROW(L"4464", L"%hd", 70000),
      ROW(L"65535", L"%hu", -1),
      ROW(L"4294967295", L"%u", -1),
      ROW(L"ff FFFFFFFF", L"%x %X", 255, -1),
      ROW(L"05 -5 007", L"%02d %02d %03u", 5, -5, 7u),
      ROW(L"0000ABCD", L"%08X", 0xABCDu),
      ROW(L"0A", L"%02X", BYTE{10}),
      ROW(L"5000000000", L"%d", INT64{5000000000}),
      ROW(L"-9223372036854775808", L"%d", kInt64Min),
      ROW(L"3", L"%d", Color::kRed),
      ROW(L"+7", L"%+d", 7),
  };
  Check(cases);
}

TEST(Format, NarrowIntegerConversions) {
  const FormatCase<char> cases[] = {
      ROW("-9223372036854775808 18446744073709551615", "%I64d %I64u", kInt64Min, kUint64Max),
      ROW("id=42,ptr", "id=%lld,%s", 42LL, "ptr"),
      ROW("00FF", "%04X", 255),
  };
  Check(cases);
}

// Characters, floating point, percent signs and pointers.
TEST(Format, OtherConversions) {
  int object = 0;
  const auto address = reinterpret_cast<std::uintptr_t>(&object);
  const std::wstring hex = Format(L"%016llX", address);
  const FormatCase<wchar_t> cases[] = {
      ROW(L"中", L"%c", L'中'),
      ROW(L"A", L"%c", 'A'),
      ROW(L"A", L"%c", 65),
      ROW(L"[  x]", L"[%3c]", L'x'),
      ROW(L"3.142", L"%.3f", 3.14159),
      ROW(L"  2.50", L"%6.2f", 2.5),
      ROW(L"1.500000e+00", L"%e", 1.5),
      ROW(L"100%", L"100%%"),
      ROW(L"%d", L"%%d"),
      ROW(L"0000000000000000", L"%p", nullptr),
      ROW(L"0000000000000000", L"%p", static_cast<void*>(nullptr)),
      ROW(L"0x00000000000012AB", L"0x%p", reinterpret_cast<void*>(0x12AB)),
      ROW(L"00000000000012AB", L"%p", reinterpret_cast<HWND>(0x12AB)),
      ROW(hex, L"%p", &object),
  };
  Check(cases);
}

TEST(Format, NarrowCharacters) {
  const FormatCase<char> cases[] = {
      ROW("A", "%c", L'A'),
      ROW("z", "%c", 'z'),
      ROW("65", "%d", L'A'),
      ROW("C:", "%c:", 'C'),
  };
  Check(cases);
}

// Width and precision taken from the arguments; a negative width aligns left.
TEST(Format, StarWidthAndPrecision) {
  const FormatCase<wchar_t> cases[] = {
      ROW(L"   42", L"%*d", 5, 42),
      ROW(L"42   |", L"%-*d|", 5, 42),
      ROW(L"42   |", L"%*d|", -5, 42),
      ROW(L"3.14", L"%.*f", 2, 3.14159),
      ROW(L"ab", L"%.*s", 2, "abc"),
      ROW(L"  ab|", L"%*.*s|", 4, 2, L"abc"),
      ROW(L"0042", L"%0*d", 4, 42),
  };
  Check(cases);
}

// Several conversions of mixed widths and sizes in one format, as log lines use them.
TEST(Format, MixedLine) {
  EXPECT_EQ(Format(L"Request[Request ID=%lld,%d]%s:%S %I64u%%", 7LL, -1, L"上传", "完成", kUint64Max),
            L"Request[Request ID=7,-1]上传:完成 18446744073709551615%");
  EXPECT_EQ(Format("[%s:%d] %S", std::string("127.0.0.1"), 443, L"成功"), "[127.0.0.1:443] 成功");
}

// A malformed format or arguments that do not fit it give an empty string, never a throw.
TEST(Format, MalformedFormatGivesEmpty) {
  int count = 0;
  EXPECT_EQ(Format(L"100%"), L"");
  EXPECT_EQ(Format(L"%I64"), L"");
  EXPECT_EQ(Format(L"%y", 1), L"");
  EXPECT_EQ(Format(L"%d"), L"");  // missing argument
  EXPECT_EQ(Format(L"%d", L"text"), L"");
  EXPECT_EQ(Format(L"%s", 42), L"");
  EXPECT_EQ(Format(L"%n", &count), L"");
  EXPECT_EQ(Format(L"%\u0164", 1), L"");  // a wide letter whose low byte is 'd'
  EXPECT_EQ(Format(L"%l"), L"");
  EXPECT_EQ(Format("%s %s", "one"), "");
  EXPECT_EQ(Format(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(Format(static_cast<const wchar_t*>(nullptr), 1), L"");
  EXPECT_EQ(count, 0);
}

// A format changed in place at the same address is read anew each time, whether it was
// well formed before or not, in both widths.
TEST(Format, FormatRewrittenInPlaceIsReadAnew) {
  wchar_t wide[8] = L"%d-%s";
  EXPECT_EQ(Format(wide, 1, L"a"), L"1-a");
  std::wcscpy(wide, L"%s+%d");
  EXPECT_EQ(Format(wide, L"b", 2), L"b+2");
  std::wcscpy(wide, L"100%");
  EXPECT_EQ(Format(wide), L"");
  std::wcscpy(wide, L"%x");
  EXPECT_EQ(Format(wide, 255), L"ff");
  char narrow[8] = "%s:%d";
  EXPECT_EQ(Format(narrow, "n", 3), "n:3");
  std::strcpy(narrow, "%d/%s");
  EXPECT_EQ(Format(narrow, 4, "m"), "4/m");
  std::strcpy(narrow, "%05d");
  EXPECT_EQ(Format(narrow, 7), "00007");
}

TEST(Format, ExtraArgumentsAreIgnored) {
  EXPECT_EQ(Format(L"%d", 1, 2, L"three"), L"1");
}

// FormatTo truncates to the buffer, always terminates, returns the length written or -1,
// and writes nothing past count.
TEST(Format, FormatToFixedBuffer) {
  struct Row {
    std::size_t count;
    const wchar_t* format;
    int result;
    std::wstring contents;
  };
  const Row rows[] = {
      {10, L"abc", 3, L"abc"}, {4, L"abc", 3, L"abc"}, {3, L"abc", -1, L"ab"},
      {1, L"abc", -1, L""},    {1, L"", 0, L""},       {5, L"100%", -1, L""},
  };
  for (const auto& r : rows) {
    std::vector<wchar_t> buf(r.count + 2, L'#');
    EXPECT_EQ(FormatTo(buf.data(), r.count, r.format), r.result) << r.format << " in " << r.count;
    EXPECT_EQ(std::wstring(buf.data()), r.contents) << r.format << " in " << r.count;
    EXPECT_EQ(buf[r.count], L'#');
    EXPECT_EQ(buf[r.count + 1], L'#');
  }
}

TEST(Format, FormatToWithNoRoom) {
  wchar_t wide[1] = {L'#'};
  char narrow[1] = {'#'};
  EXPECT_EQ(FormatTo(wide, 0, L"%d", 1), -1);
  EXPECT_EQ(FormatTo(narrow, 0, "%d", 1), -1);
  EXPECT_EQ(wide[0], L'#');
  EXPECT_EQ(narrow[0], '#');
}

// A narrow buffer is cut before a UTF-8 sequence that does not fit whole.
TEST(Format, NarrowFormatToNeverSplitsACharacter) {
  struct Row {
    std::size_t count;
    int result;
    std::string contents;
  };
  const Row rows[] = {
      {8, 7, "a\xC3\xA9\xE4\xB8\xAD" "b"},
      {7, -1, "a\xC3\xA9\xE4\xB8\xAD"},
      {6, -1, "a\xC3\xA9"},
      {4, -1, "a\xC3\xA9"},
      {3, -1, "a"},
      {2, -1, "a"},
  };
  for (const auto& r : rows) {
    std::vector<char> buf(r.count + 1, '#');
    EXPECT_EQ(FormatTo(buf.data(), r.count, "a%sb", L"é中"), r.result) << r.count;
    EXPECT_EQ(std::string(buf.data()), r.contents) << r.count;
    EXPECT_EQ(buf[r.count], '#');
  }
}
