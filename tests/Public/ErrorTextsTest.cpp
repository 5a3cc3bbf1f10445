#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ErrorTexts/CErrorTextMap.h"
#include "ErrorTexts/ErrorTexts.h"

namespace {

std::int32_t Same(std::int32_t code) { return code; }

// The maps as a module fills them: each row under its own code, its table, then the
// common one.
struct FullCodeMaps {
  CErrorTextMap login;
  CErrorTextMap content;
  FullCodeMaps() {
    login.AddRows(g_LoginErrorTexts, Same);
    login.AddRows(g_CommonErrorTexts, Same);
    content.AddRows(g_ContentErrorTexts, Same);
    content.AddRows(g_CommonErrorTexts, Same);
  }
};

// The tables hold the full row counts (the common one with -22, an answer past the size
// limit); only 9439 stands twice in the log-in table.
TEST(ErrorTextTables, RowCountsAndDuplicates) {
  EXPECT_EQ(g_CommonErrorTexts.size(), 16u);
  EXPECT_EQ(g_LoginErrorTexts.size(), 68u);
  EXPECT_EQ(g_ContentErrorTexts.size(), 196u);
  std::multiset<std::int32_t> login;
  for (const auto& row : g_LoginErrorTexts) login.insert(row.code);
  for (const auto code : login) EXPECT_EQ(login.count(code), code == 9439 ? 2u : 1u) << code;
  std::set<std::int32_t> content;
  for (const auto& row : g_ContentErrorTexts) EXPECT_TRUE(content.insert(row.code).second) << row.code;
}

struct LookupCase {
  const char* name;
  std::int32_t code;
  const wchar_t* login;
  const wchar_t* content;
};

// Code first, then its last five digits with the code's sign, then the default text; each
// map answers only from its own table and the common one; texts keep their comma forms.
TEST(ErrorTextMap, LookupFallsBackToTheRemainderThenTheDefault) {
  const FullCodeMaps maps;
  const std::wstring fallback = kDefaultErrorText;
  const LookupCase cases[] = {
      {"success", 0, L"成功", L"成功"},
      {"weak network", -10, L"网络不给力,请稍后再试", L"网络不给力,请稍后再试"},
      {"negative remainder -10", -300010, L"网络不给力,请稍后再试", L"网络不给力,请稍后再试"},
      {"remainder 9504", 100009504, kDefaultErrorText, L"复制或移动目录层数超过目标目录支持最大层数,不能复制"},
      {"remainder 9430", 300009430, L"帐号不存在", kDefaultErrorText},
      {"content code through log-in", 204009424, kDefaultErrorText, L"空间不足,请扩容或删除不使用文件！"},
      {"ASCII comma", 200050400, kDefaultErrorText, kDefaultErrorText},
      {"full-width comma", 200050501, L"系统异常，请重新登录", kDefaultErrorText},
      {"full-width comma, content", 204009513, kDefaultErrorText, L"文件名已存在，请重新输入"},
      {"unknown", 123456789, kDefaultErrorText, kDefaultErrorText},
      {"reduced key is not stored", 50401, kDefaultErrorText, kDefaultErrorText},
      {"lowest code", INT32_MIN, kDefaultErrorText, kDefaultErrorText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(maps.login.Lookup(c.code), c.login);
    EXPECT_EQ(maps.content.Lookup(c.code), c.content);
  }
}

// A key already present keeps its first text; an empty map answers the default text.
TEST(ErrorTextMap, FirstTextOfAKeyWins) {
  CErrorTextMap map;
  EXPECT_TRUE(map.Empty());
  EXPECT_EQ(map.Lookup(0), kDefaultErrorText);
  const tagErrorText rows[] = {{7, L"first"}, {7, L"second"}, {100007, L"reduced"}};
  map.AddRows(rows, &CErrorTextMap::Reduce);
  EXPECT_FALSE(map.Empty());
  EXPECT_EQ(map.Lookup(7), L"first");
  EXPECT_EQ(map.Lookup(100007), L"first");
}

// Lookups from several threads at once each get the whole text.
TEST(ErrorTextMap, ConcurrentLookups) {
  const FullCodeMaps maps;
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&maps, &wrong, t] {
      for (int i = 0; i < 2000; ++i) {
        if (maps.content.Lookup(204009405) != L"文件名已存在,请重新输入") ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0);
}

}  // namespace
