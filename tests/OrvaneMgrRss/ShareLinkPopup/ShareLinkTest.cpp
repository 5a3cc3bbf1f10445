#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "ShareLinkPopup/ShareLink.h"
#include "Untils/IniFile.h"
#include "Untils/Untils.h"
#include "plat/PercentDecode.h"
#include "plat/Text.h"
#include "support/TempHome.h"

using sharelink::ComposeShareLink;
using sharelink::ShareLinkFields;
using sharelink::ShareLinkSettings;
using sharelink::ShareLinkSource;
using sharelink::ShareTarget;
using sharelink::TargetAddress;

namespace {

const ShareLinkSettings kSettings = [] {
  ShareLinkSettings s;
  s.portalBase = L"http://portal.test:7070/portal/pub/";
  s.qzonePage = L"https://qzone.test/share";
  s.sinaPage = L"https://sina.test/share.php";
  s.tencentPage = L"https://tencent.test/index.php";
  s.sinaAppKey = L"1234567890";
  s.tencentAppKey = L"123456789";
  return s;
}();

ShareLinkSource Account(std::wstring folderPath, std::wstring folderName = L"") {
  return {L"读书会",
          L"00019700101000000001/AC01",
          L"每周一本好书",
          L"https://pub.test/acc/k7Q",
          std::move(folderPath),
          std::move(folderName)};
}

// The query's values by name, each form-decoded ("+" a blank, then percent escapes); a
// value that does not decode, or a blank or "#" left in the query, fails the test.
std::map<std::string, std::wstring> QueryOf(const std::wstring& address) {
  std::map<std::string, std::wstring> values;
  const std::string text = plat::ToUtf8(address);
  const std::size_t question = text.find('?');
  EXPECT_NE(question, std::string::npos) << text;
  EXPECT_EQ(text.find_first_of(" #", question), std::string::npos) << text;
  std::size_t at = question + 1;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('&', at), text.size());
    const std::string pair = text.substr(at, end - at);
    const std::size_t equals = pair.find('=');
    std::string encoded = pair.substr(equals + 1);
    std::replace(encoded.begin(), encoded.end(), '+', ' ');
    const auto value = plat::PercentDecode(encoded);
    EXPECT_TRUE(value.has_value()) << pair;
    values[pair.substr(0, equals)] = plat::FromUtf8(value.value_or(""));
    at = end + 1;
  }
  return values;
}

}  // namespace

// The account's top level (the tiles' root id, the account's own folder, alone or as its
// path) shares its page; a folder
// shares the page with the folder's fragment, and the QR link names the folder in its query.
TEST(ShareLinkTest, ComposesTheLinkOfTheAccountOrTheShownFolder) {
  const struct {
    ShareLinkSource source;
    ShareLinkFields fields;
  } cases[] = {
      {Account(L"00019700101000000001"),
       {L"读书会", L"每周一本好书", L"https://pub.test/acc/k7Q", L"http://portal.test:7070/portal/pub/k7Q"}},
      {Account(L"00019700101000000001/AC01"),
       {L"读书会", L"每周一本好书", L"https://pub.test/acc/k7Q", L"http://portal.test:7070/portal/pub/k7Q"}},
      {Account(L"AC01", L"读书会"),
       {L"读书会", L"每周一本好书", L"https://pub.test/acc/k7Q", L"http://portal.test:7070/portal/pub/k7Q"}},
      {Account(L""),
       {L"读书会", L"每周一本好书", L"https://pub.test/acc/k7Q", L"http://portal.test:7070/portal/pub/k7Q"}},
      {Account(L"00019700101000000001/AC01/F0009", L"第 1 期"),
       {L"读书会", L"第 1 期", L"https://pub.test/acc/k7Q#pubfile/F0009",
        L"http://portal.test:7070/portal/pub/k7Q?path=F0009"}},
      // A key without "/" is the whole text; key and folder id are encoded where they go.
      {{L"号", L"P", L"简介", L"k y&1", L"P/文 件#1", L"文件"},
       {L"号", L"文件", L"k y&1#pubfile/文 件#1",
        L"http://portal.test:7070/portal/pub/k%20y%261?path=%E6%96%87%20%E4%BB%B6%231"}},
  };
  for (const auto& c : cases) {
    const auto fields = ComposeShareLink(c.source, kSettings);
    ASSERT_TRUE(fields.has_value()) << plat::ToUtf8(c.source.folderPath);
    EXPECT_EQ(fields->pubName, c.fields.pubName);
    EXPECT_EQ(fields->title, c.fields.title);
    EXPECT_EQ(fields->shareUrl, c.fields.shareUrl);
    EXPECT_EQ(fields->qrUrl, c.fields.qrUrl);
  }
}

// Without a web page or a description there is no link to share.
TEST(ShareLinkTest, NoLinkWithoutPageOrDescription) {
  ShareLinkSource source = Account(L"00019700101000000001");
  source.suffixUrl.clear();
  EXPECT_FALSE(ComposeShareLink(source, kSettings).has_value());
  source = Account(L"00019700101000000001/AC01/F1", L"F");
  source.desc.clear();
  EXPECT_FALSE(ComposeShareLink(source, kSettings).has_value());
}

// Every outside page gets the link and the title as whole query values, whatever they hold:
// blanks, CJK, '%', '&', '#', '+', '=', '?' and '_' come back exactly, and nothing of them
// ends the value or turns into a blank; the micro-blogs also get their app keys.
TEST(ShareLinkTest, TargetAddressesCarryLinkAndTitleEncoded) {
  const ShareLinkFields fields{L"号", L"50% 折扣 & 免费 #1 + a_b=c?",
                               L"https://pub.test/acc/k7Q?from=pc&x=1+1#pubfile/F 9", L"unused"};
  const struct {
    ShareTarget target;
    const wchar_t* page;
    std::map<std::string, std::wstring> query;
  } cases[] = {
      {ShareTarget::kQzone, L"https://qzone.test/share?", {{"url", fields.shareUrl}, {"title", fields.title}}},
      {ShareTarget::kSina,
       L"https://sina.test/share.php?",
       {{"title", fields.title}, {"url", fields.shareUrl}, {"appkey", L"1234567890"}}},
      {ShareTarget::kTencent,
       L"https://tencent.test/index.php?",
       {{"c", L"share"}, {"a", L"index"}, {"title", fields.title}, {"url", fields.shareUrl}, {"appkey", L"123456789"}}},
  };
  for (const auto& c : cases) {
    const std::wstring address = TargetAddress(c.target, fields, kSettings);
    EXPECT_EQ(address.rfind(c.page, 0), 0u) << plat::ToUtf8(address);
    EXPECT_EQ(QueryOf(address), c.query) << plat::ToUtf8(address);
  }
}

// The encoding itself: UTF-8 bytes in upper-case hex, only the unreserved characters kept,
// a blank as "+" (and a "+" escaped).
TEST(ShareLinkTest, TitleEncodingIsPercentUtf8) {
  const struct {
    const wchar_t* title;
    const wchar_t* encoded;
  } cases[] = {
      {L"%", L"%25"},
      {L"%s", L"%25s"},
      {L"订阅 号", L"%E8%AE%A2%E9%98%85+%E5%8F%B7"},
      {L"a+b&c#d", L"a%2Bb%26c%23d"},
      {L"A-z_0.9~", L"A-z_0.9~"},
      {L"é😀", L"%C3%A9%F0%9F%98%80"},
  };
  for (const auto& c : cases) {
    const std::wstring address = TargetAddress(ShareTarget::kQzone, {L"", c.title, L"u", L""}, kSettings);
    EXPECT_EQ(address, std::wstring(L"https://qzone.test/share?url=u&title=") + c.encoded) << plat::ToUtf8(c.title);
  }
}

// A long title is cut to 259 UTF-16 units before it is encoded, never inside a character
// beyond U+FFFF.
TEST(ShareLinkTest, LongTitleIsCut) {
  const struct {
    std::wstring title;
    std::wstring kept;
  } cases[] = {
      {std::wstring(300, L'书'), std::wstring(259, L'书')},
      {std::wstring(200, L'\U00020000'), std::wstring(129, L'\U00020000')},
      {L"a" + std::wstring(200, L'\U0001F600'), L"a" + std::wstring(129, L'\U0001F600')},
  };
  for (const auto& c : cases) {
    const auto query = QueryOf(TargetAddress(ShareTarget::kSina, {L"", c.title, L"u", L""}, kSettings));
    EXPECT_EQ(query.at("title"), c.kept);
  }
}

// The pages, keys and portal are settings: a key in the user's config.ini replaces its
// default, the others stay.
TEST(ShareLinkTest, SettingsComeFromConfig) {
  support::TempHome home;
  std::wstring dir;
  ASSERT_TRUE(Untils::GetModuleDir(dir));
  CIniFile ini;
  ini.SetPath(dir + L"/config.ini");
  ini.WriteString(L"RssShare", L"SinaAppKey", L"9999999999");
  ini.WriteString(L"RssShare", L"PortalBase", L"http://127.0.0.1:7070/portal/pub/");
  const ShareLinkSettings loaded = ShareLinkSettings::Load();
  EXPECT_EQ(loaded.sinaAppKey, L"9999999999");
  EXPECT_EQ(loaded.portalBase, L"http://127.0.0.1:7070/portal/pub/");
  EXPECT_EQ(loaded.tencentAppKey, ShareLinkSettings{}.tencentAppKey);
  EXPECT_EQ(loaded.qzonePage, ShareLinkSettings{}.qzonePage);
}
