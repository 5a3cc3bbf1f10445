#include "text/NumberText.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ScanCase {
  const wchar_t* text;
  bool hex;
  int expected;
};

// Reading stops at the first character that is not a digit, as scanf does; nothing read is
// 0; hexadecimal takes an optional 0x and wraps at 32 bits.
TEST(NumberText, WStringToIntReadsLikeScanf) {
  const ScanCase cases[] = {
      {L"12abc", false, 12},  {L"abc", false, 0},        {L"", false, 0},
      {L"  -42", false, -42}, {L"+7", false, 7},         {L"-", false, 0},
      {L"ff", true, 255},     {L"0x1A", true, 26},       {L"0x", true, 0},
      {L"FfZ", true, 255},    {L"ffffffff", true, -1},   {L"-10", true, -16},
      {L"\t9", false, 9},     {L"2147483647", false, INT_MAX},
  };
  for (const ScanCase& c : cases) {
    EXPECT_EQ(WStringToInt(c.text, c.hex), c.expected) << c.text;
    std::wstring wide(c.text);
    EXPECT_EQ(StringToInt(std::string(wide.begin(), wide.end()), c.hex), c.expected) << c.text;
  }
}

// Hexadecimal shows a negative number's 32-bit two's complement, and reads back to it.
TEST(NumberText, IntToTextRoundTrips) {
  EXPECT_EQ(IntToWString(-1, true), L"ffffffff");
  EXPECT_EQ(IntToWString(255, true), L"ff");
  EXPECT_EQ(IntToWString(0, true), L"0");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  for (int value : {0, 1, -1, 255, INT_MAX, INT_MIN, -123456}) {
    for (bool hex : {false, true}) {
      EXPECT_EQ(WStringToInt(IntToWString(value, hex), hex), value) << value << " hex " << hex;
      EXPECT_EQ(StringToInt(IntToString(value, hex), hex), value) << value << " hex " << hex;
    }
  }
}

// 64-bit reading covers the whole range and stops at the first non-digit.
TEST(NumberText, Int64Reading) {
  EXPECT_EQ(WStringToInt64(L"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StringToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StringToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(WStringToInt64(L"12.5"), 12);
  EXPECT_EQ(WStringToInt64(L"x1"), 0);
}

// Formatting keeps the Windows meaning of the format and never cuts a long result.
TEST(NumberText, FormatWString) {
  EXPECT_EQ(FormatWString(L"%s=%d", L"n", 5), L"n=5");
  EXPECT_EQ(FormatWString(L"%I64d", INT64_MIN), L"-9223372036854775808");
  std::wstring longText(3000, L'x');
  EXPECT_EQ(FormatWString(L"[%s]", longText.c_str()), L"[" + longText + L"]");
}

}  // namespace
