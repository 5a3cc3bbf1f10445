/*
 * Checks two things: the address built for the binding page, and the prompt window whose button
 * opens that address. The address tests call the builder directly and recompute its check value.
 * The prompt tests run against a fake host that supplies skin and settings and records what the
 * prompt asks of it, so a click can be judged by the recorded address and the window's visibility.
 */
#include <gtest/gtest.h>

#include <map>

#include "BindNumDlg/BindNumPrompt.h"
#include "BindNumDlg/BindPageAddress.h"
#include "Crypt/Hex.h"
#include "SkinKit/DuiHelpers.h"
#include "clienttest/ProgramSkin.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"

namespace {

class FakeHost final : public IBindNumHost {
 public:
  plat::skin::Skin* SkinObject() override { return skin.get(); }
  void SetAppIcon(plat::HWND window) override { iconWindow = window; }
  // Entries are keyed as "section/key"; a missing one reads as an empty string, not an error.
  std::wstring ReadConfigIni(const std::wstring& section, const std::wstring& key) override {
    const auto found = config.find(section + L"/" + key);
    return found == config.end() ? std::wstring() : found->second;
  }
  // Reports success without starting a browser, so tests can compare the exact address.
  bool OpenWebPage(const std::wstring& url) override {
    opened.push_back(url);
    return true;
  }

  std::unique_ptr<plat::skin::Skin> skin;
  plat::HWND iconWindow = nullptr;
  std::map<std::wstring, std::wstring> config;
  std::vector<std::wstring> opened;
};

const BindPageSettings kSettings{L"https://member.example/centre", L"member.example", L"k7"};

// Hashes the UTF-8 bytes rather than the wide characters, whose size differs between platforms.
std::wstring Md5(const std::wstring& text) { return plat::FromUtf8(Md5HexCase(plat::ToUtf8(text), false)); }

// Gate id and artifact appear only when present, each value percent-encoded; the check
// covers prefix, return address and the values as they are.
TEST(BindPageAddress, ValuesAndCheck) {
  const std::wstring back = L"member.example/Orvane/proxy/wqa.jsp";
  const std::wstring base = L"https://member.example/centre?optype=6&sourceid=5&backurl=member.example%2FOrvane%2Fproxy%2Fwqa.jsp";
  struct Case {
    std::wstring gateId, artifact, query;
  };
  const Case cases[] = {
      {L"", L"", L""},
      {L"g1", L"", L"&gateid=g1"},
      {L"", L"a&b=c", L"&artifact=a%26b%3Dc"},
      {L"g 1", L"x/y", L"&gateid=g%201&artifact=x%2Fy"},
  };
  for (const Case& c : cases) {
    // In the last case the query carries "g%201" and "x%2Fy", but the hash input ends in "g 1x/y":
    // encoding before hashing would change the check.
    EXPECT_EQ(BindPageAddress(kSettings, c.gateId, c.artifact),
              base + c.query + L"&check=" + Md5(L"k7" + back + c.gateId + c.artifact))
        << c.gateId << " " << c.artifact;
  }
}

TEST(BindPageAddress, PercentEncodesUtf8) {
  EXPECT_EQ(PercentEncode(L"a-._~Z9"), L"a-._~Z9");
  // The character becomes three UTF-8 bytes, E5 8F B7, each escaped. A space gives %20, and a plus
  // is escaped so that it can't be read as a space.
  EXPECT_EQ(PercentEncode(L"号 +"), L"%E5%8F%B7%20%2B");
}

class BindNumPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.skin = clienttest::OpenProgramSkin();
    ASSERT_TRUE(host.skin);
    // These entries mirror kSettings, which lets ButtonsOpenAndClose compute its expected address
    // from that constant.
    host.config[L"ORVANEMGR/USERMSGHEADER_HTTP"] = kSettings.centrePage;
    host.config[L"ORVANEMGR/ACCOUNT_CENTRE_HOST"] = kSettings.centreHost;
    host.config[L"ORVANEMGR/BINDNUM_CHECK_PREFIX"] = kSettings.checkPrefix;
  }
  plat::LRESULT Click(CBindNumDlg* dialog, const wchar_t* name) {
    plat::skin::CtrlBase* control = plat::skin::_GetCtrlBase(host.skin->GetResource(plat::skin::DUI_RES_CONTROL, name));
    // SendMessage returns only after the click is handled, so callers can check the outcome at
    // once.
    return plat::SendMessage(dialog->GetSafeHwnd(), plat::skin::WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(control),
                             0);
  }

  // Must stay declared before prompt, which is built from it and is destroyed first.
  FakeHost host;
  BindNumPrompt prompt{host};
};

// Two requests in a row leave one window, carrying the second's values.
TEST_F(BindNumPromptTest, SecondRequestReplacesTheFirst) {
  ASSERT_EQ(prompt.Show(nullptr, L"gate-1", L"art-1"), 1);
  // Saved before the second Show, since Current() then gives the new dialog.
  const plat::HWND first = prompt.Current()->GetSafeHwnd();
  EXPECT_TRUE(plat::ui::IsWindowVisible(first));
  EXPECT_EQ(host.iconWindow, first);
  ASSERT_EQ(prompt.Show(nullptr, L"gate-2", L"art-2"), 1);
  EXPECT_FALSE(plat::IsWindow(first));
  EXPECT_EQ(prompt.Current()->GateId(), L"gate-2");
  EXPECT_EQ(prompt.Current()->Artifact(), L"art-2");
  EXPECT_EQ(plat::ui::GetWindowText(prompt.Current()->GetSafeHwnd()), L"Tessaly提示");
  EXPECT_TRUE(plat::ui::SaveWindowPng(prompt.Current()->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/bind_num_dlg.png"));
}

// "BindNumBtn" opens the binding page and closes; "CancelBtn" and "CloseBtn" only close.
TEST_F(BindNumPromptTest, ButtonsOpenAndClose) {
  for (const wchar_t* name : {L"CancelBtn", L"CloseBtn", L"BindNumBtn"}) {
    ASSERT_EQ(prompt.Show(nullptr, L"", L""), 1);
    Click(prompt.Current(), name);
    // Current() is still dereferenced after closing, so the prompt must keep its dialog object
    // until the next Show.
    EXPECT_FALSE(plat::ui::IsWindowVisible(prompt.Current()->GetSafeHwnd())) << name;
  }
  // The list is not cleared between rounds, so one entry after three clicks shows that the cancel
  // and close buttons opened nothing.
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0], BindPageAddress(kSettings, L"", L""));
}

// Without a skin form there is no window.
TEST_F(BindNumPromptTest, NoSkinNoWindow) {
  host.skin.reset();
  EXPECT_EQ(prompt.Show(nullptr, L"g", L"a"), 0);
  EXPECT_EQ(prompt.Current(), nullptr);
}

}  // namespace
