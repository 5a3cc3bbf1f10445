/*
 * Stands in for the system's hot-key grabs and for the shell and module, so the lock manager runs
 * against state a test can set and read. Calls from the manager land in the fakes, which record
 * them and answer from their fields. The fixture owns the skin, windows and manager; a test fills
 * in the host's fields first, then calls Manager(), which reads them while loading.
 */
#include "LockFixture.h"

#include <QCoreApplication>

#include "SkinKit/DuiAccessors.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace uilock {
namespace {

constexpr int kModPasswordSet = 1249;
constexpr int kModCheckPassword = 1250;
constexpr int kModSetPassword = 1251;

}  // namespace

bool FakeGrab::Register(plat::HWND window, int id, unsigned modifiers, unsigned key) {
  EXPECT_EQ(id, kLockHotKeyId);
  // A window holds one grab at a time, so a new key is refused until the old one is unregistered.
  if (refused.count(key) != 0 || held.count(window) != 0) return false;
  held[window] = {window, modifiers, key};
  return true;
}

void FakeGrab::Unregister(plat::HWND window, int id) {
  EXPECT_EQ(id, kLockHotKeyId);
  held.erase(window);
}

int FakeHost::SendModule(int code, const std::wstring& text, int value) {
  calls.push_back({code, text, value});
  switch (code) {
    case kModPasswordSet: return password.empty() ? 0 : 1;
    // With no password set even an empty text fails.
    case kModCheckPassword: return !password.empty() && text == password ? 1 : 0;
    case kModSetPassword: password = text; return 1;
    default: return 1;
  }
}

bool FakeHost::LoadLockSettings(int* hotKey, int* option) {
  if (!settingsAnswered) return false;
  *hotKey = storedHotKey;
  *option = lockOption;
  return true;
}

bool FakeHost::AskOk(plat::HWND, const std::wstring& text, const std::wstring& caption) {
  EXPECT_EQ(caption, L"界面锁");
  asked.push_back(text);
  // Sampled during the call, as the prompt counts as open only while the question is up.
  promptSeenOpen = manager != nullptr && manager->PromptOpen();
  return agree;
}

std::vector<int> FakeHost::Codes() const {
  std::vector<int> codes;
  for (const Call& call : calls) codes.push_back(call.code);
  return codes;
}

void LockTest::SetUp() {
  skin_ = OpenProgramSkin();
  ASSERT_TRUE(skin_);
  host_.skin = skin_.get();
  mainWnd_ = std::make_unique<AppWindow>(L"Tessaly管家", &shows_);
  host_.windows.push_back(mainWnd_->Hwnd());
}

void LockTest::TearDown() {
  // The manager goes first because it refers to the host, the grab and the windows.
  manager_.reset();
  windows_.clear();
  mainWnd_.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CLockManager& LockTest::Manager() {
  if (!manager_) {
    manager_ = std::make_unique<CLockManager>(host_, grab_);
    host_.manager = manager_.get();
    // Binding comes before loading, which registers the stored hot key on the bound window.
    manager_->BindHotKeyWindow(mainWnd_->Hwnd());
    manager_->LoadSettings();
  }
  return *manager_;
}

AppWindow& LockTest::AddWindow(const std::wstring& title) {
  // Held by pointer, so references returned earlier survive the vector's growth.
  windows_.push_back(std::make_unique<AppWindow>(title, &shows_));
  host_.windows.push_back(windows_.back()->Hwnd());
  return *windows_.back();
}

bool LockTest::Visible(const AppWindow& window) const {
  return plat::ui::IsWindowVisible(window.Hwnd()) != 0;
}

void LockTest::Click(plat::ui::Window& dialog, plat::skin::CtrlBase* control) {
  ASSERT_NE(control, nullptr);
  plat::SendMessage(dialog.GetSafeHwnd(), plat::skin::WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(control), 0);
}

void LockTest::Type(plat::skin::CtrlBase* edit, const std::wstring& text) {
  ASSERT_NE(edit, nullptr);
  DuiSetControlEditText(edit, text);
}

}  // namespace uilock
