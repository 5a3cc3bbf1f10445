#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "StaticTable/StaticTable.h"
#include "Untils/StrList.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

namespace {

constexpr std::uint64_t KB = 1024;
constexpr std::uint64_t MB = KB * KB;
constexpr std::uint64_t GB = MB * KB;

// Sizes: 0 and 1..1023 bytes without decimals, strict bounds at 1024^2 and 1024^3, two
// spaces before the unit.
TEST(UntilsText, FormatSize) {
  const struct {
    std::uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0  KB"},        {1, L"1  KB"},         {1023, L"1  KB"},      {1024, L"1.00  KB"},
      {1536, L"1.50  KB"},  {MB, L"1024.00  KB"},  {MB + 1, L"1.00  MB"}, {5 * MB / 2, L"2.50  MB"},
      {GB, L"1024.00  MB"}, {GB + 1, L"1.00  GB"}, {3 * GB, L"3.00  GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(Untils::FormatSize(c.bytes), c.text) << c.bytes;
}

// Numbers to text and back: decimal, lower-case hexadecimal of the bit pattern; reading
// skips white space, takes a sign, stops at the first non-digit, and gives 0 for no number.
TEST(UntilsText, NumbersAndText) {
  EXPECT_EQ(Untils::Int64ToString(-42, false), L"-42");
  EXPECT_EQ(Untils::Int64ToString(LLONG_MAX, false), L"9223372036854775807");
  EXPECT_EQ(Untils::Int64ToString(255, true), L"ff");
  EXPECT_EQ(Untils::Int64ToString(-1, true), L"ffffffffffffffff");
  const struct {
    const wchar_t* text;
    std::int64_t value;
  } cases[] = {{L"123", 123},
               {L"  -77x", -77},
               {L"+9", 9},
               {L"abc", 0},
               {L"", 0},
               {L"0x10", 0},
               {L"9223372036854775807", LLONG_MAX}};
  for (const auto& c : cases) EXPECT_EQ(Untils::StringToInt64(c.text), c.value) << plat::ToUtf8(c.text);
}

// Comma lists: empty entries between two commas and at the front, none for a trailing
// comma or an empty text; a refill empties the list first; entries past 200 are dropped.
TEST(UntilsText, SplitList) {
  const struct {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"a,b,", {"a", "b"}}, {",a", {"", "a"}}, {"a,,b", {"a", "", "b"}}, {"", {}}, {"one", {"one"}}, {",", {""}},
  };
  tagStrList list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Untils::SplitList(c.text, list);
    ASSERT_EQ(list.count, c.entries.size());
    for (std::size_t i = 0; i < list.count; ++i) EXPECT_EQ(list.items[i], c.entries[i]);
  }
  std::string many;
  for (int i = 0; i < 250; ++i) many += std::to_string(i) + ",";
  Untils::SplitList(many, list);
  EXPECT_EQ(list.count, tagStrList::kSlots);
  EXPECT_EQ(list.items[199], "199");
  Untils::FreeList(list);
  EXPECT_EQ(list.count, 0u);
  EXPECT_TRUE(list.items[0].empty());
}

// Extension lookups are exact and case-sensitive; the duplicate ".jpg" changes nothing.
TEST(UntilsText, FileKindByExt) {
  const struct {
    const wchar_t* ext;
    int kind;
  } cases[] = {{L".jpg", 1},  {L".JPG", 0}, {L".", 6},    {L"", 0},    {L".mp3", 2}, {L".flv", 3},
               {L".docx", 5}, {L".xls", 7}, {L".ppt", 8}, {L"jpg", 0}, {L".jpeg", 0}};
  for (const auto& c : cases) EXPECT_EQ(Untils::GetFileKindByExt(c.ext), c.kind) << plat::ToUtf8(c.ext);
}

// Many first lookups at once all see the whole table.
TEST(UntilsText, FileKindFirstLookupsRace) {
  std::vector<std::thread> threads;
  std::vector<int> kinds(16, -1);
  for (std::size_t i = 0; i < kinds.size(); ++i)
    threads.emplace_back([&kinds, i] { kinds[i] = Untils::GetFileKindByExt(L".ppt"); });
  for (auto& t : threads) t.join();
  for (const int kind : kinds) EXPECT_EQ(kind, 8);
}

// The constant tables: eight special folders in kind order whose ids are their constants,
// 45 extension rows, and the 34-character boundary.
TEST(StaticTables, Contents) {
  ASSERT_EQ(std::size(g_SpecialCatalogs), 8u);
  const wchar_t* constants[] = {MY_FILE_ID,     PHONE_VIDEO_ID,    PHONE_PICTURE_ID,  PHONE_FILE_ID,
                                RECYCLE_BIN_ID, PUBLIC_CATALOG_ID, FORMAL_CATALOG_ID, DRAFT_CATALOG_ID};
  for (std::size_t i = 0; i < std::size(g_SpecialCatalogs); ++i) {
    EXPECT_EQ(g_SpecialCatalogs[i].kind, static_cast<int>(i));
    EXPECT_EQ(std::wstring(g_SpecialCatalogs[i].id), constants[i]);
    EXPECT_EQ(std::wcslen(g_SpecialCatalogs[i].id), 20u);
  }
  EXPECT_EQ(std::wstring(g_SpecialCatalogs[0].name), L"我的文件夹");
  EXPECT_EQ(std::wstring(g_SpecialCatalogs[4].name), L"回收站");
  EXPECT_EQ(std::size(g_FileKindExts), 45u);
  int jpg = 0;
  for (const auto& row : g_FileKindExts) jpg += std::wstring(row.ext) == L".jpg" ? 1 : 0;
  EXPECT_EQ(jpg, 2);
  EXPECT_EQ(std::strlen(MULTIPART_BOUNDARY), 34u);
  EXPECT_EQ(std::string(MULTIPART_BOUNDARY).find_first_not_of('-'), 23u);
}

}  // namespace
