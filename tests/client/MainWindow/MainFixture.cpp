/*
 * Supplies the surroundings of the main window for its tests: modules, views, a host and a service
 * that note each call and answer from preset switches, and the fixture that joins them to a real
 * dialog. A test sets the switches, calls Create, acts through Click or Send, and then reads the
 * notes. The fakes belong to the fixture and outlive each dialog built on them.
 */
#include "MainFixture.h"

#include <QCoreApplication>
#include <algorithm>

#include "MainWindow/MainMessages.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/DC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/UiPump.h"

namespace mainwnd {

int FakeModule::Notify(int code, plat::WPARAM w, plat::LPARAM l) {
  // Keeps w and l as bare values, not what they point to; the account text of the level request is
  // therefore taken at once, below.
  calls.push_back({false, code, w, l});
  if (code == mainmsg::kLevel && w != 0) levelAccount = reinterpret_cast<const wchar_t*>(w);
  return 1;
}

int FakeModule::Sync(int code, plat::WPARAM w, plat::LPARAM l) {
  calls.push_back({true, code, w, l});
  if (code == mainmsg::kSettings && l != 0) {
    // Answers by filling the caller's record through l. Only these two fields are set; the others
    // stay as the caller left them.
    auto* settings = reinterpret_cast<SettingsRecord*>(l);
    settings->userLevel = settingsLevel;
    settings->showSuspension = settingsFloating ? 1 : 0;
  }
  return 1;
}

// Leaves out calls made through Sync, even those with the same code.
std::vector<ModuleCall> FakeModule::Notified(int code) const {
  std::vector<ModuleCall> found;
  for (const ModuleCall& call : calls) {
    if (!call.sync && call.code == code) found.push_back(call);
  }
  return found;
}

// A child window needs its parent, so the dialog's own window must exist before a view is made.
FakeView::FakeView(plat::HWND parent, const std::wstring& caption) : caption_(caption) {
  CreateEx(0, L"FakeView", caption, plat::ui::WS_CHILD, {0, 0, 400, 300}, parent);
}

// Done here and not left to the base class, so that messages sent during destruction still reach
// this class's WindowProc.
FakeView::~FakeView() { DestroyWindow(); }

std::vector<int> FakeView::Messages() const {
  std::vector<int> messages;
  for (const Got& entry : got) messages.push_back(entry.message);
  return messages;
}

plat::LRESULT FakeView::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == mainmsg::kViewWebTask) {
    // The message hands over ownership of a heap text in wParam. It is adopted here and freed on
    // return, so the sender must not use it again; a null one is noted as an empty text.
    std::unique_ptr<wchar_t[]> text = plat::AdoptRecord<wchar_t[]>(wParam);
    got.push_back({static_cast<int>(message), 0, text ? text.get() : L""});
    return 0;
  }
  if (message == mainmsg::kViewKey || message == mainmsg::kViewMaximised || message == mainmsg::kViewLinkFiles) {
    got.push_back({static_cast<int>(message), wParam, {}});
    return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void FakeView::OnPaint(plat::ui::DC& dc) {
  plat::ui::RECT client;
  plat::ui::GetClientRect(GetSafeHwnd(), &client);
  dc.FillSolidRect(client, plat::ui::RGB(0xFD, 0xFD, 0xFD));
  dc.SetBkMode(plat::ui::TRANSPARENT);
  dc.SetTextColor(plat::ui::RGB(0x84, 0x84, 0x84));
  dc.DrawText(caption_, &client, plat::ui::DT_CENTER | plat::ui::DT_VCENTER | plat::ui::DT_SINGLELINE);
}

// A null module means not loaded. Document and share appear only after their Create call, while
// backup follows its switch directly. The fourth slot has a view but no module, so it falls to the
// default.
IModule* FakeHost::Module(ModuleSlot slot) {
  switch (slot) {
    case kSlotDoc:
      return docLoaded ? &doc : nullptr;
    case kSlotShare:
      return shareLoaded ? &share : nullptr;
    case kSlotBackup:
      return loadBackup ? &backup : nullptr;
    default:
      return nullptr;
  }
}

plat::HWND FakeHost::View(ModuleSlot slot) { return views[slot] ? views[slot]->Hwnd() : nullptr; }

bool FakeHost::MakeView(ModuleSlot slot, const wchar_t* caption) {
  // An existing view is kept, so calling Create again gives the same window with its first
  // caption.
  if (!views[slot]) views[slot] = std::make_unique<FakeView>(dialog->GetSafeHwnd(), caption);
  return true;
}

bool FakeHost::CreateShareDlg() {
  // Noted before the outcome is known, so failed attempts show up in the log as well.
  log.push_back(L"CreateShareDlg");
  shareLoaded = loadShare;
  return loadShare && MakeView(kSlotShare, L"分享的文件显示在这里");
}

bool FakeHost::CreateRssDlg() {
  log.push_back(L"CreateRssDlg");
  return loadRss && MakeView(kSlotFourth, L"订阅的内容显示在这里");
}

bool FakeHost::CreateBackupDlg() {
  log.push_back(L"CreateBackupDlg");
  return loadBackup;
}

bool FakeHost::CreateDocumentDlg() {
  log.push_back(L"CreateDocumentDlg");
  // Once loaded, the document module stays loaded even if a later attempt fails; the share module
  // instead follows its switch each time.
  docLoaded = docLoaded || loadDoc;
  return loadDoc && MakeView(kSlotDoc, L"我的文件显示在这里");
}

int FakeHost::CustomMessage(int code, plat::WPARAM, plat::LPARAM) {
  customCodes.push_back(code);
  return 1;
}

plat::HWND FakeHost::EnsureFloatingWindow() {
  // Made on the first request and reused afterwards. ShowFloatingWindow only keeps count and never
  // touches this window.
  if (!floating) {
    floating = std::make_unique<plat::ui::Window>();
    floating->CreateEx(plat::ui::WS_EX_TOOLWINDOW, L"Float", L"", plat::ui::WS_POPUP, {0, 0, 80, 80}, nullptr);
  }
  return floating->GetSafeHwnd();
}

void FakeHost::ShowFloatingWindow(bool show) {
  floatingShown = show;
  if (show) ++floatingShows;
}

void FakeHost::SetTrayState(int state) {
  // The last state and the whole sequence are both kept, so a test can also see states that were
  // soon replaced.
  trayState = state;
  trayStates.push_back(state);
}

void FakeHost::BindLockHotKey(plat::HWND window) {
  log.push_back(L"BindLockHotKey");
  lockHotKeyWindow = window;
}

void FakeHost::LockUi() {
  ++lockCalls;
  locked = true;
}

int FakeHost::MessageBox(plat::HWND, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                         unsigned icon) {
  // The checks sit in the fake, so any box with another caption, button set or icon fails the test
  // that raised it.
  EXPECT_EQ(caption, L"Tessaly");
  EXPECT_EQ(buttons, 1u);
  EXPECT_EQ(icon, 0x10u);
  boxes.push_back(text);
  return 1;
}

bool FakeHost::ShowFirstGuide(plat::HWND, const plat::ui::RECT&) {
  ++guideCreations;
  // The guide counts as open only if the switch lets it show; the attempt is counted either way.
  guideOpen = guideShows;
  return guideShows;
}

void FakeHost::CloseFirstGuide() {
  ++guideCloses;
  guideOpen = false;
}

void FakeHost::RunSecondGuide() {
  // Notes whether the main window is visible at this very moment, which lets a test check the
  // order of the two.
  ++secondGuideRuns;
  log.push_back(plat::ui::IsWindowVisible(dialog->GetSafeHwnd()) ? L"SecondGuide:main shown"
                                                                  : L"SecondGuide:main hidden");
}

int FakeService::RecordUsage(tagUserBehaviorLog& record) {
  usage.push_back(record);
  return usageAnswer;
}

int FakeService::RequestPushMessages(const std::wstring& account, plat::HWND) {
  pushRequests.push_back(account);
  return 0;
}

std::vector<std::wstring> FakeService::UsageKeys() const {
  std::vector<std::wstring> keys;
  // Joins key and detail as "key|other", so one comparison covers both.
  for (const tagUserBehaviorLog& record : usage) keys.push_back(record.key + L"|" + record.other);
  return keys;
}

void MainWindowTest::SetUp() {
  // The temporary home comes first, before the skin and the dialog, and is the last to go. The
  // host gets the skin before the dialog is built on it, and the dialog afterwards, because the
  // views need it as their parent.
  home_ = std::make_unique<support::TempHome>();
  skin_ = OpenProgramSkin();
  ASSERT_TRUE(skin_);
  host_.skin = skin_.get();
  dlg_ = std::make_unique<COrvaneMgrUIDlg>(host_, service_, timers_);
  host_.dialog = dlg_.get();
}

void MainWindowTest::TearDown() {
  // The dialog goes first, while the host and its views still exist.
  dlg_.reset();
  for (auto& view : host_.views) view.reset();
  host_.floating.reset();
  // Qt frees objects given to deleteLater only when this event is delivered. Sending it by hand
  // gets rid of them before the skin is released.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  skin_.reset();
  home_.reset();
}

void MainWindowTest::Renew() {
  TearDown();
  // Assigning new fakes in place resets all notes and switches, so switches have to be set again
  // after Renew. SetUp then restores the host's skin and dialog pointers.
  host_ = FakeHost();
  service_ = FakeService();
  timers_.Clear();
  SetUp();
}

void MainWindowTest::Create() {
  ASSERT_TRUE(dlg_->Create());
  // Handles the messages posted during creation, so that the test starts from a settled window.
  ASSERT_TRUE(support::PumpPosted());
}

void MainWindowTest::Click(const wchar_t* name) {
  plat::skin::CtrlBase* control = Face().Get(name);
  ASSERT_NE(control, nullptr) << plat::ToUtf8(name);
  // Sent and not posted: the click has been handled by the time this returns.
  plat::SendMessage(Hwnd(), plat::skin::WM_DUI_CLICK, reinterpret_cast<plat::WPARAM>(control), 0);
}

plat::LRESULT MainWindowTest::Send(int message, plat::WPARAM w, plat::LPARAM l) {
  return plat::SendMessage(Hwnd(), static_cast<plat::UINT>(message), w, l);
}

void MainWindowTest::WriteUserSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  // The file depends on the host's current account, so a test that changes the account must do so
  // before writing settings.
  ASSERT_TRUE(plat::IniSetString(CUserSettings::ForAccount(host_.account).Path(), section, key, value));
}

namespace {
std::wstring ConfigIni() { return plat::FromUtf8(plat::ProgramDir()) + L"/Config.ini"; }
}  // namespace

void MainWindowTest::WriteConfig(const wchar_t* key, const wchar_t* value) {
  ASSERT_TRUE(plat::IniSetString(ConfigIni(), L"USER_CONFIG", key, value));
}

std::wstring MainWindowTest::ReadConfig(const wchar_t* key) {
  return plat::IniGetString(ConfigIni(), L"USER_CONFIG", key);
}

bool MainWindowTest::WindowVisible() const { return plat::ui::IsWindowVisible(Hwnd()) != 0; }

void MainWindowTest::Screenshot(const std::string& name) {
  // Lets pending messages run first, so that the picture shows the latest state.
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_TRUE(plat::ui::SaveWindowPng(Hwnd(), plat::ui::ScreenshotDir() + "/" + name + ".png"));
}

}  // namespace mainwnd
