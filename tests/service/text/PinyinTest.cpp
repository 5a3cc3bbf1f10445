#include "text/PinyinDict.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

using WideMap = std::map<std::wstring, std::wstring>;

// A dictionary of the test's own: 张 zhang, 三 san, 曾 with two readings (zeng last), the
// range ends U+4E00 and U+9FBB, and U+9FC0 and U+4DFF, which are out of range.
void MakeDictionary(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const char* sql =
      "CREATE TABLE pinyin(ID INTEGER PRIMARY KEY, Word TEXT);"
      "CREATE TABLE chinese(Word TEXT, PinYinID INTEGER);"
      "INSERT INTO pinyin VALUES (1, 'zhang'), (2, 'san'), (3, 'ceng'), (4, 'zeng'), (5, 'yi'), (6, 'edge'), (7, 'out');"
      "INSERT INTO chinese VALUES ('张', 1), ('三', 2), ('曾', 3), ('曾', 4), ('一', 5), ('\xE9\xBE\xBB', 6),"
      " ('\xE9\xBF\x80', 7), ('\xE4\xB7\xBF', 7);";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Every test starts and ends without a process-wide dictionary.
class Pinyin : public ::testing::Test {
 protected:
  void SetUp() override { CPinyinDict::Release(); }
  void TearDown() override { CPinyinDict::Release(); }

  CPinyinDict* OpenAt(const std::string& path) { return CPinyinDict::Open(plat::FromUtf8(path)); }

  support::TempDir dir_;
};

WideMap Query(CPinyinDict* dict, const std::wstring& text) {
  WideMap out = {{L"stale", L"entry"}};
  EXPECT_TRUE(dict->Query(text, out));
  return out;
}

// Distinct characters of the range, each once, with the reading of its last row; the
// caller's map is replaced.
TEST_F(Pinyin, ReadingsOfDistinctCharacters) {
  MakeDictionary(dir_.File("ChineseWord.dat"));
  CPinyinDict* dict = OpenAt(dir_.File("ChineseWord.dat"));
  const std::pair<std::wstring, WideMap> cases[] = {
      {L"张三张", {{L"张", L"zhang"}, {L"三", L"san"}}},
      {L"曾", {{L"曾", L"zeng"}}},
      {L"张x三 9", {{L"张", L"zhang"}, {L"三", L"san"}}},
      {L"张无", {{L"张", L"zhang"}, {L"无", L""}}},
      {L"\u4E00\u9FBB", {{L"\u4E00", L"yi"}, {L"\u9FBB", L"edge"}}},
      {L"\u9FC0\u4DFF abc", {}},
      {L"", {}},
  };
  for (const auto& [text, readings] : cases) EXPECT_EQ(Query(dict, text), readings) << plat::ToUtf8(text);
}

// A missing dictionary gives empty readings, and is not created (it is only ever read); it
// is found once it appears, since a failed open is tried again.
TEST_F(Pinyin, MissingDictionaryIsNotCreated) {
  const std::string path = dir_.File("ChineseWord.dat");
  CPinyinDict* dict = OpenAt(path);
  EXPECT_EQ(Query(dict, L"张三"), (WideMap{{L"张", L""}, {L"三", L""}}));
  EXPECT_FALSE(plat::FileExists(path));
  MakeDictionary(path);
  EXPECT_EQ(Query(dict, L"张"), (WideMap{{L"张", L"zhang"}}));
}

// A file without the tables, or not a database at all, gives empty readings.
TEST_F(Pinyin, FileWithoutTheTables) {
  const std::pair<std::string, std::string> files[] = {{"empty.dat", ""}, {"text.dat", "not a database"}};
  for (const auto& [name, content] : files) {
    support::WriteFile(dir_.File(name), content);
    CPinyinDict::Release();
    EXPECT_EQ(Query(OpenAt(dir_.File(name)), L"张"), (WideMap{{L"张", L""}})) << name;
  }
}

// Open makes the dictionary once and then ignores its path; after Release the next Open
// makes a new one over its own path.
TEST_F(Pinyin, OpenAndRelease) {
  MakeDictionary(dir_.File("one.dat"));
  CPinyinDict* first = OpenAt(dir_.File("one.dat"));
  EXPECT_EQ(OpenAt(dir_.File("other.dat")), first);
  EXPECT_EQ(Query(first, L"三"), (WideMap{{L"三", L"san"}}));
  CPinyinDict::Release();
  EXPECT_EQ(Query(OpenAt(dir_.File("other.dat")), L"三"), (WideMap{{L"三", L""}}));
}

// The narrow form converts both sides and assigns into the caller's map, keeping the
// entries it already had.
TEST_F(Pinyin, QueryNarrow) {
  MakeDictionary(dir_.File("ChineseWord.dat"));
  CPinyinDict* dict = OpenAt(dir_.File("ChineseWord.dat"));
  std::map<std::string, std::string> out = {{"kept", "yes"}, {"\xE5\xBC\xA0", "old"}};
  EXPECT_TRUE(dict->QueryNarrow("\xE5\xBC\xA0\xE4\xB8\x89", out));
  EXPECT_EQ(out, (std::map<std::string, std::string>{
                     {"kept", "yes"}, {"\xE5\xBC\xA0", "zhang"}, {"\xE4\xB8\x89", "san"}}));
}

// Threads that query at the same time, the first queries included, all get their readings.
TEST_F(Pinyin, ConcurrentFirstQueries) {
  MakeDictionary(dir_.File("ChineseWord.dat"));
  CPinyinDict* dict = OpenAt(dir_.File("ChineseWord.dat"));
  std::vector<int> right(8, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([dict, &right, t] {
      for (int i = 0; i < 50; ++i) {
        WideMap out;
        dict->Query(L"张三曾", out);
        right[t] += out == WideMap{{L"张", L"zhang"}, {L"三", L"san"}, {L"曾", L"zeng"}};
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(right, std::vector<int>(8, 50));
}

// The shipped dictionary beside the program answers with the common reading, and with the
// surname reading for characters that have several.
TEST_F(Pinyin, ShippedDictionary) {
  CPinyinDict* dict = CPinyinDict::Open(L"");
  EXPECT_EQ(Query(dict, L"王李曾单"), (WideMap{{L"王", L"wang"}, {L"李", L"li"}, {L"曾", L"zeng"}, {L"单", L"shan"}}));
}

}  // namespace
