#include <gtest/gtest.h>

#include <string>

#include "ShareDialogs/CShareLinkDlg.h"
#include "plat/PercentEncode.h"
#include "plat/Text.h"
#include "support/WideNames.h"

// The micro-blog pages get the message and the code as UTF-8 percent escapes ("+" for
// blanks), then the link unencoded, then the page's last parameter.
TEST(SharePageTest, AddressesOfTheThreePages) {
  CShareLinkDlg dialog(ShareDialogParts{}, nullptr);
  dialog.m_strFileName = L"我的 文件";
  dialog.m_strLinkUrl = L"https://share.example/l/abc?x=1";
  dialog.m_strExtractCode = L"9e3f";
  const std::wstring message =
      L"%E6%88%91%E9%80%9A%E8%BF%87%40LumeoOrvane+%E5%88%86%E4%BA%AB%E4%BA%86%E2%80%9C%E6%88%91%E7%9A%84+%E6%96%87%E4%BB%B6"
      L"%E2%80%9D%EF%BC%8C%E8%B5%B6%E5%BF%AB%E6%9D%A5%E4%B8%8B%E8%BD%BD%E5%90%A7+%21";
  const std::wstring code = L"%E6%8F%90%E5%8F%96%E7%A0%81%EF%BC%9A9e3f";
  EXPECT_EQ(dialog.SharePageAddress(1), L"http://service.weibo.com/share/share.php?title=" + message + code +
                                            L"&url=https://share.example/l/abc?x=1&appkey=6038247795");
  EXPECT_EQ(dialog.SharePageAddress(0),
            L"http://v.t.lumeo.example/apps/share/share.php?app_key=7e19b4a0d3f6528c9a41e07b5d2c8f63&app_text=" + message +
                code + L"&app_link=https://share.example/l/abc?x=1&src=0051044100000");
  dialog.m_strExtractCode.clear();
  EXPECT_EQ(dialog.SharePageAddress(2), L"http://share.v.t.qq.com/index.php?c=share&a=index&title=" + message +
                                            L"&url=https://share.example/l/abc?x=1&appkey=357904862");
}

// Names beyond 16 bits and with combining marks reach the page's address byte for byte; a
// message past 259 UTF-16 units is cut there, before a character that does not fit whole.
TEST(SharePageTest, WideNamesAreEncodedWhole) {
  CShareLinkDlg dialog(ShareDialogParts{}, nullptr);
  dialog.m_strLinkUrl = L"https://share.example/l/abc";
  const std::wstring base = L"http://share.v.t.qq.com/index.php?c=share&a=index&title=";
  const std::wstring tail = L"&url=https://share.example/l/abc&appkey=357904862";
  auto encoded = [](const std::wstring& text) { return plat::FromUtf8(plat::FormEncode(plat::ToUtf8(text))); };
  for (const support::WideName& c : support::WideNames()) {
    dialog.m_strFileName = c.name;
    EXPECT_EQ(dialog.SharePageAddress(2),
              base + encoded(L"我通过@LumeoOrvane 分享了“" + c.name + L"”，赶快来下载吧 !") + tail);
  }
  dialog.m_strFileName = std::wstring(120, L'\U0001F600');  // the message would take 270 units
  EXPECT_EQ(dialog.SharePageAddress(2),
            base + encoded(L"我通过@LumeoOrvane 分享了“" + std::wstring(119, L'\U0001F600')) + tail);
}
