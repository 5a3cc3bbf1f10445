#include <gtest/gtest.h>

#include <set>

#include "Transport/TransportDownloadTask/DownloadNames.h"

namespace {

TEST(DownloadNamesTest, NumberedNamesPutHexNumbersBeforeTheExtension) {
  struct Case {
    const wchar_t* path;
    int n;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"/d/a.txt", 1, L"/d/a (1).txt"},      {L"/d/a.txt", 10, L"/d/a (a).txt"},
      {L"/d/a.txt", 16, L"/d/a (10).txt"},    {L"/d/noext", 2, L"/d/noext (2)"},
      {L"/d.dir/noext", 3, L"/d.dir/noext (3)"}, {L"/d/a.tar.gz", 1, L"/d/a.tar (1).gz"},
      {L"", 1, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeNumberedName(c.path, c.n), c.expected) << c.path << " " << c.n;
}

TEST(DownloadNamesTest, SeventeenDownloadsOfOneNameTakeHexNumbers) {
  std::set<std::wstring> taken;
  const auto exists = [&](const std::wstring& p) { return taken.count(p) > 0; };
  for (int i = 0; i < 17; ++i) taken.insert(FirstFreeName(L"/d/a.txt", exists));
  EXPECT_EQ(taken.size(), 17u);
  for (const wchar_t* name : {L"/d/a.txt", L"/d/a (1).txt", L"/d/a (9).txt", L"/d/a (a).txt", L"/d/a (f).txt",
                              L"/d/a (10).txt"}) {
    EXPECT_EQ(taken.count(name), 1u) << name;
  }
  EXPECT_EQ(FirstFreeName(L"/d/a.txt", exists, 1), L"/d/a (11).txt");
}

TEST(DownloadNamesTest, ServerNamesBecomeOnePathComponent) {
  struct Case {
    std::wstring name;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"report.txt", L"report.txt"},
      {L"../../etc/passwd", L".._.._etc_passwd"},
      {L"a\\b", L"a_b"},
      {std::wstring(L"a\0b", 3), L"a_b"},
      {L"tab\there", L"tab_here"},
      {L".", L""},
      {L"..", L""},
      {L"", L""},
      {L".hidden", L".hidden"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeLocalName(c.name), c.expected) << c.name;
}

}  // namespace
