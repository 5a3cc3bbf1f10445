/*
 * Checks how a download's local file name is made, on strings alone, with no file touched. A
 * server's name is first reduced to one path component, a number is added when a name is taken,
 * and the search for a free name asks a callback which paths exist. Tables pair each input with
 * its exact result, and the free-name test feeds every result back into the set its callback
 * reads.
 */
#include <gtest/gtest.h>

#include <set>

#include "Transport/TransportDownloadTask/DownloadNames.h"
#include "plat/Text.h"

namespace {

TEST(DownloadNamesTest, NumberedNamesPutHexNumbersBeforeTheExtension) {
  struct Case {
    const wchar_t* path;
    int n;
    const wchar_t* expected;
  };
  // Only a dot in the last component starts an extension, and the last such dot counts, so d.dir
  // stays whole and a.tar.gz is split before .gz. An empty path stays empty.
  const Case cases[] = {
      {L"/d/a.txt", 1, L"/d/a (1).txt"},      {L"/d/a.txt", 10, L"/d/a (a).txt"},
      {L"/d/a.txt", 16, L"/d/a (10).txt"},    {L"/d/noext", 2, L"/d/noext (2)"},
      {L"/d.dir/noext", 3, L"/d.dir/noext (3)"}, {L"/d/a.tar.gz", 1, L"/d/a.tar (1).gz"},
      {L"", 1, L""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeNumberedName(c.path, c.n), c.expected) << c.path << " " << c.n;
}

// A name at the file systems' limit of 255 bytes gets its number inside the limit: the end of
// the part before the extension gives way, whole characters only (CJK three bytes, emoji
// four), and the extension stays; one that leaves no room is cut with the rest.
TEST(DownloadNamesTest, NumberedNamesStayWithinTheNameLimit) {
  // The limit applies to the UTF-8 bytes of the last component, so the folder part is left out.
  const auto bytes = [](const std::wstring& path) { return plat::ToUtf8(NameOfPath(path)).size(); };
  struct Case {
    std::wstring name;
    int n;
    std::wstring expected;
  };
  const std::wstring hanzi(85, L'报');      // 255 bytes
  // One wchar_t must hold a whole emoji here, which needs a 32-bit wchar_t.
  const std::wstring emoji(63, L'\U0001F600');  // 252 bytes
  // 85 hanzi fill 255 bytes; the four of " (1)" cost two characters, leaving 249 + 4 = 253. After
  // 63 emoji, dropping only the three-byte ellipsis gives 252 + 4 = 256, so one emoji goes too.
  const Case cases[] = {
      {std::wstring(251, L'a') + L".txt", 1, std::wstring(247, L'a') + L" (1).txt"},
      {std::wstring(251, L'a') + L".txt", 16, std::wstring(246, L'a') + L" (10).txt"},
      {hanzi, 1, std::wstring(83, L'报') + L" (1)"},
      {std::wstring(84, L'报') + L".md", 2, std::wstring(82, L'报') + L" (2).md"},
      {emoji + L"…", 1, std::wstring(62, L'\U0001F600') + L" (1)"},
      {L"a." + std::wstring(253, L'e'), 1, L"a." + std::wstring(249, L'e') + L" (1)"},
      {std::wstring(100, L'a') + L".txt", 1, std::wstring(100, L'a') + L" (1).txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    ASSERT_LE(bytes(L"/d/" + c.name), 255u);
    const std::wstring numbered = MakeNumberedName(L"/d/" + c.name, c.n);
    EXPECT_EQ(numbered, L"/d/" + c.expected);
    EXPECT_LE(bytes(numbered), 255u);
  }
}

TEST(DownloadNamesTest, SeventeenDownloadsOfOneNameTakeHexNumbers) {
  std::set<std::wstring> taken;
  const auto exists = [&](const std::wstring& p) { return taken.count(p) > 0; };
  // The first call gets the plain name, the other sixteen get 1 to 10 in hex.
  for (int i = 0; i < 17; ++i) taken.insert(FirstFreeName(L"/d/a.txt", exists));
  EXPECT_EQ(taken.size(), 17u);
  for (const wchar_t* name : {L"/d/a.txt", L"/d/a (1).txt", L"/d/a (9).txt", L"/d/a (a).txt", L"/d/a (f).txt",
                              L"/d/a (10).txt"}) {
    EXPECT_EQ(taken.count(name), 1u) << name;
  }
  // Hex 1 to 10 are taken, so the next is seventeen, written 11.
  EXPECT_EQ(FirstFreeName(L"/d/a.txt", exists, 1), L"/d/a (11).txt");
}

TEST(DownloadNamesTest, ServerNamesBecomeOnePathComponent) {
  struct Case {
    std::wstring name;
    std::wstring expected;
  };
  // The explicit length 3 keeps the embedded NUL, which would otherwise end the string. Names that
  // come out empty have no usable local form.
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
