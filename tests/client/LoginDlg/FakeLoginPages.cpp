/*
 * Gives the log-in helpers a window with a loaded form and answers their calls from values the
 * test sets. Open tries the program's own skin first and falls back to a small skin written to a
 * temporary folder; it must succeed before controls or the window are used. Calls to the module,
 * usage reports and web pages are appended to lists for the test to inspect, while settings come
 * from maps. The remaining methods let a test type into, tick and read the controls by name.
 */
#include "FakeLoginPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

#include "SkinKit/DuiAccessors.h"
#include "SkinKit/DuiHelpers.h"
#include "TestForm.h"
#include "plat/Folders.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowStyles.h"

namespace logintest {

namespace {

// Passes messages from WM_USER on to the test's callback and then handles them as a plain window
// would. The callback gets the message and its first parameter only.
class FormWindow final : public plat::ui::Window {
 public:
  // Takes the callback by reference, so a test may set or replace it after the window exists. The
  // referenced function has to outlive the window.
  explicit FormWindow(std::function<void(plat::UINT, plat::WPARAM)>& onMessage) : onMessage_(onMessage) {}

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
    // The callback may be unset, and calling an empty std::function would throw.
    if (message >= plat::WM_USER && onMessage_) onMessage_(message, w);
    return Window::WindowProc(message, w, l);
  }

 private:
  std::function<void(plat::UINT, plat::WPARAM)>& onMessage_;
};

constexpr char kTheme[] = R"(<theme><font name="default" face="微软雅黑" size="12"/></theme>)";

// A null result is no test failure here, since Open then turns to the test skin.
std::unique_ptr<plat::skin::Skin> OpenProgramSkin() {
  const std::string folder = plat::ProgramDir() + "/UISkin/";
  return plat::skin::Skin::Open(folder + "OrvaneMgr.dui", folder + "Default.skn");
}

// The skin file names its form file without a folder, so all three files go into the same
// directory before the skin is opened. A failure is recorded with the skin's error text and null
// is returned, which makes Open answer false.
std::unique_ptr<plat::skin::Skin> OpenTestSkin(support::TempDir& dir) {
  support::WriteFile(dir.File("Default.skn"), kTheme);
  support::WriteFile(dir.File("LoginDUI.xml"), kTestLoginForm);
  support::WriteFile(dir.File("Test.dui"), R"(<skin><form name="LoginDUI" file="LoginDUI.xml"/></skin>)");
  std::string error;
  auto skin = plat::skin::Skin::Open(dir.File("Test.dui"), dir.File("Default.skn"), &error);
  EXPECT_TRUE(skin) << error;
  return skin;
}

}  // namespace

FakeLoginPages::FakeLoginPages() = default;

FakeLoginPages::~FakeLoginPages() {
  // Runs before any member is destroyed, so the callback, skin and form are still there while the
  // window handles its last messages.
  if (window_) window_->DestroyWindow();
}

// The program's form once it has the registration page, else the test form.
bool FakeLoginPages::Open() {
  skin_ = OpenProgramSkin();
  // Control searches the form that MakeWindow has just set, so the order of these conditions
  // matters.
  if (skin_ && MakeWindow() && Control(L"RegisMainForm") != nullptr) return true;
  // The first attempt may have left a window whose form belongs to the program's skin. It has to
  // go before the next line releases that skin.
  if (window_) window_->DestroyWindow();
  skin_ = OpenTestSkin(dir_);
  return skin_ && MakeWindow();
}

bool FakeLoginPages::MakeWindow() {
  window_ = std::make_unique<FormWindow>(onMessage);
  if (!window_->CreateEx(0, L"LoginPagesTest", L"", plat::ui::WS_POPUP, {0, 0, 656, 416}, nullptr)) return false;
  // The form is bound to a window handle, so the window must be created first.
  form_ = DuiGetResObject(skin_.get(), L"LoginDUI", window_->GetSafeHwnd());
  return form_ != nullptr;
}

plat::skin::CtrlBase* FakeLoginPages::Control(const wchar_t* name) { return DuiGetControl(form_, name, true); }

bool FakeLoginPages::Notify(int code, plat::WPARAM request, plat::LPARAM reply) {
  // Recorded before the answer is chosen, so refused requests count too. Both parameters are kept
  // as plain numbers: a test that casts them back to pointers reads the caller's live objects, not
  // copies.
  sent.push_back({code, request, reply});
  return route ? route(code, request, reply) : accept;
}

void FakeLoginPages::SendUsage(const std::wstring& account, const std::wstring& key, const std::wstring& reserved,
                               const std::wstring& extra) {
  usage.push_back({account, key, reserved, extra});
}

std::wstring FakeLoginPages::ReadConfigIni(const std::wstring& section, const std::wstring& key) {
  // Uses find rather than the index operator, so asking for an absent key gives an empty text and
  // adds no entry to the map.
  const auto found = config.find(section + L"/" + key);
  return found == config.end() ? std::wstring() : found->second;
}

std::wstring FakeLoginPages::ReadSdkConfig(const std::wstring& section, const std::wstring& key) {
  const auto found = sdkConfig.find(section + L"/" + key);
  return found == sdkConfig.end() ? std::wstring() : found->second;
}

bool FakeLoginPages::OpenWebPage(const std::wstring& url) {
  opened.push_back(url);
  return true;
}

bool FakeLoginPages::IsOperatorPhoneNumber(const std::wstring& number) {
  // Accepts 11 digits starting with 1 but not with 1349: 13800138000 passes, 13490000000 does not.
  // The length test comes first, which keeps number[0] valid for an empty text.
  return number.size() == 11 && std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }) &&
         number[0] == L'1' && number.compare(0, 4, L"1349") != 0;
}

// An empty result means the password is accepted. The checks run in the order length, characters,
// digits only, and the first that fails gives the text: "12345" is too short, "1234567" fails as
// digits only, and "123456a" passes.
std::wstring FakeLoginPages::CheckPasswordRules(const std::wstring& password) {
  if (password.size() < 6 || password.size() > 16) return L"密码长度为6-16位字符";
  bool digitsOnly = true;
  for (const wchar_t c : password) {
    const bool digit = c >= L'0' && c <= L'9';
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    if (!digit && !letter && std::wstring(L"_@#$^~").find(c) == std::wstring::npos) return L"密码不能含有非法字符";
    digitsOnly = digitsOnly && digit;
  }
  return digitsOnly && password.size() < 8 ? L"纯数字密码必须为8-16位" : L"";
}

std::wstring FakeLoginPages::EncryptLoginPassword(const std::wstring& password) {
  std::wstring hex;
  // Each character becomes "A" and the last decimal digit of its code, so "ab" (97, 98) gives
  // A7A8FFFFFFFF. The result is predictable for tests, but different passwords can share it. An
  // empty password stays empty, without the suffix.
  for (const wchar_t c : password) hex += L"A" + std::to_wstring(static_cast<int>(c) % 10);
  return password.empty() ? L"" : hex + L"FFFFFFFF";
}

std::wstring FakeLoginPages::Text(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  // The marker separates a control that is not on the form from one whose text is empty.
  return control == nullptr ? L"<missing>" : DuiGetControlText(control);
}

std::wstring FakeLoginPages::Edit(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  return control == nullptr ? L"<missing>" : DuiGetControlEditText(control);
}

void FakeLoginPages::Type(const wchar_t* name, const std::wstring& text) {
  // Typing into a control that is not on the form does nothing and records no failure.
  if (plat::skin::CtrlBase* control = Control(name)) DuiSetControlEditText(control, text);
}

bool FakeLoginPages::Visible(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  // A missing control counts as not visible, so a false answer does not prove that the control
  // exists.
  return control != nullptr && DuiSelect(control)->IsVisible() != plat::skin::DUI_FALSE;
}

bool FakeLoginPages::Enabled(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  return control != nullptr && DuiSelect(control)->IsEnabled() != plat::skin::DUI_FALSE;
}

bool FakeLoginPages::Checked(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  return control != nullptr && DuiGetControlCheck(control) != 0;
}

void FakeLoginPages::Check(const wchar_t* name, bool checked) {
  if (plat::skin::CtrlBase* control = Control(name)) DuiSetControlCheck(control, checked ? 1 : 0);
}

plat::skin::DuiRect FakeLoginPages::Rect(const wchar_t* name) {
  plat::skin::CtrlBase* control = Control(name);
  return control == nullptr ? plat::skin::DuiRect{} : DuiSelect(control)->GetRect();
}

std::vector<FakeLoginPages::Sent> FakeLoginPages::SentWith(int code) const {
  std::vector<Sent> found;
  // Keeps the order of sending, so the last element is the newest request. The result is a copy
  // and stays valid when further requests grow the list.
  std::copy_if(sent.begin(), sent.end(), std::back_inserter(found), [code](const Sent& s) { return s.code == code; });
  return found;
}

void FakeLoginPages::Screenshot(const std::string& name) {
  EXPECT_TRUE(plat::ui::SaveWindowPng(Window(), plat::ui::ScreenshotDir() + "/" + name + ".png"));
}

}  // namespace logintest
