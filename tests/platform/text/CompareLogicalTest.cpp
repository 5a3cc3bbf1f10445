#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "plat/Text.h"

using namespace plat;
using texttest::Sign;

namespace {

struct OrderCase {
  std::wstring a;
  std::wstring b;
  int sign;
};

const OrderCase kCases[] = {
    {L"file2", L"file10", -1},
    {L"file2.txt", L"file10.txt", -1},
    {L"file0009", L"file10", -1},  // more digits, smaller value
    {L"file010", L"file9", 1},
    {L"file", L"file1", -1},
    {L"file1", L"file1a", -1},
    {L"a", L"A", 0},
    {L"File10.TXT", L"file10.txt", 0},
    {L"ÄRGER 2", L"ärger 10", -1},
    {L"", L"", 0},
    {L"", L"0", -1},
    // equal values: the shorter writing first, decided by the first such pair
    {L"file1", L"file01", -1},
    {L"File01", L"file1", 1},
    {L"0", L"00", -1},
    {L"x1y01", L"x01y1", -1},
    {L"x01y1", L"x1y2", -1},  // a later value outranks an earlier tie
    {L"x01", L"x1a", -1},     // so does a longer name
    // numbers longer than any integer type
    {L"n18446744073709551616", L"n18446744073709551615", 1},
    {L"n99999999999999999999", L"n100000000000000000000", -1},
    {L"v123456789012345678901234567890", L"v0123456789012345678901234567891", -1},
    // a digit against another code point compares as that code point
    {L"1file", L"file", -1},
    {L"a 2", L"a10", -1},
    {L"a-", L"a1", -1},
    {L"a1", L"a_", -1},
    {L"Z9", L"a10", 1},
    {L"file２", L"file10", 1},  // only ASCII digits make numbers
    // text without case by code point
    {L"中", L"文", -1},
    {L"文件2", L"文件10", -1},
    {L"Яблоко3", L"яблоко03", -1},
    {L"2024-03-09 10:00:00", L"2024-03-10 09:00:00", -1},
};

}  // namespace

// Every pair of the table orders as listed, reversed it orders the other way, and a name
// equals itself.
TEST(CompareLogical, TableIsAntisymmetric) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
    EXPECT_EQ(Sign(CompareLogical(c.a, c.b)), c.sign);
    EXPECT_EQ(Sign(CompareLogical(c.b, c.a)), -c.sign);
    EXPECT_EQ(CompareLogical(c.a, c.a), 0);
  }
}

// A sample in the order a file manager shows it: sorting any arrangement gives it back, and
// the comparison is transitive over the sample and all names of the table.
TEST(CompareLogical, SortsConsistently) {
  const std::vector<std::wstring> sorted = {
      L"",   L" 1",        L"!",         L"0",          L"00",  L"1",  L"01",  L"2",    L"9",     L"10",     L"010",
      L"11", L"100",       L"a",         L"a1",         L"a01", L"a2", L"a10", L"a10b", L"a10b2", L"a10b10", L"a_",
      L"B",  L"file1.txt", L"file2.txt", L"file10.txt", L"z",   L"Ä",  L"Я",   L"中",   L"文件2", L"文件10"};
  const auto less = [](const std::wstring& x, const std::wstring& y) { return CompareLogical(x, y) < 0; };
  std::vector<std::wstring> names(sorted.rbegin(), sorted.rend());
  std::sort(names.begin(), names.end(), less);
  EXPECT_EQ(names, sorted);
  std::rotate(names.begin(), names.begin() + names.size() / 3, names.end());
  std::sort(names.begin(), names.end(), less);
  EXPECT_EQ(names, sorted);

  for (const auto& c : kCases) {
    names.push_back(c.a);
    names.push_back(c.b);
  }
  for (const auto& x : names) {
    for (const auto& y : names) {
      const int xy = Sign(CompareLogical(x, y));
      for (const auto& z : names) {
        const int yz = Sign(CompareLogical(y, z));
        if (xy == yz || yz == 0) {
          EXPECT_EQ(Sign(CompareLogical(x, z)), xy) << ToUtf8(x) << " " << ToUtf8(y) << " " << ToUtf8(z);
        } else if (xy == 0) {
          EXPECT_EQ(Sign(CompareLogical(x, z)), yz) << ToUtf8(x) << " " << ToUtf8(y) << " " << ToUtf8(z);
        }
      }
    }
  }
}
