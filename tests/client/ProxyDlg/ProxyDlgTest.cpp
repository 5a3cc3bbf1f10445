/*
 * Drives a real CProxyDlg over settings kept by the file-manager module, loaded from its shared
 * library. Each test stores a seed record through ModuleProxyStore, opens the dialog, works it by
 * messages, mouse clicks and keys, then reads the result back through the store or as the raw text
 * of ProxyConfig.ini. The module is loaded once per process and keeps its state between tests, so
 * the fixture writes the seed again before each one. Posted messages must be pumped after every
 * click before a result is checked.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>

#include "Combo/ComboMessages.h"
#include "PlugInContract/CreateObject.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/IModule.h"
#include "ProxyDlg/CProxyDlg.h"
#include "ProxyDlg/ModuleProxyStore.h"
#include "Untils/Untils.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

class NullHost final : public IApplication {
 public:
  int Query() override { return 1; }
  int CustomMessage(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// The program folder's file-manager module, initialised once for the process.
IModule* DocModule() {
  // The function-local static runs the loader once; later calls return the same pointer. The
  // library handle is never closed, so the module's code stays mapped for the whole process.
  static IModule* module = [] {
    void* lib = ::dlopen(plat::JoinPath(plat::ProgramDir(), "libOrvaneMgrDoc.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return static_cast<IModule*>(nullptr);
    auto create = reinterpret_cast<CreateObjectFn>(::dlsym(lib, kCreateObjectName));
    IModule* made = nullptr;
    // Static because the module is given this address in Init and outlives the call.
    static NullHost host;
    if (create == nullptr || create(kModuleDoc, &made, nullptr, nullptr) != 1 || !made->Init(&host)) return made;
    return made;
  }();
  return module;
}

std::string ConfigText() {
  std::wstring dir;
  Untils::GetUserDocDir(dir);
  return support::ReadFile(plat::ToUtf8(dir + L"/ProxyConfig.ini"));
}

class ProxyDlgTest : public ::testing::Test {
 protected:
  // gtest runs this before it constructs the first fixture, so the temporary home exists before
  // store_'s initialiser loads the module.
  static void SetUpTestSuite() { home_ = new support::TempHome; }
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
  }

  void SetUp() override {
    doc_ = DocModule();
    ASSERT_NE(doc_, nullptr);
    // Type 2 is the active one, and both entries carry a user and password, so a test can tell
    // which entry a save touched and whether its credentials survived.
    tagProxyRecord seed;
    seed.nType = 2;
    seed.proxies[1] = ProxyInfo{L"old.example", L"8080", L"huser", L"http-secret", 1};
    seed.proxies[2] = ProxyInfo{L"socks.example", L"1080", L"suser", L"socks-secret", 2};
    store_.Store(seed);
  }
  // The dialog goes first, then the messages it left behind are delivered, so none of them reaches
  // the next test.
  void TearDown() override {
    dlg_.reset();
    support::PumpPosted();
  }

  void Open() {
    // On a second call in one test the new dialog is constructed before the assignment destroys
    // the old one.
    dlg_ = std::make_unique<CProxyDlg>(store_);
    ASSERT_TRUE(dlg_->Create(nullptr));
    plat::ui::ShowWindow(dlg_->GetSafeHwnd(), plat::ui::SW_SHOW);
    ASSERT_TRUE(support::PumpPosted());
  }
  QLineEdit* Edit(const char* name) { return dlg_->Widget()->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QLineEdit* Address() { return Edit("ProxyAddressEdit"); }
  QLineEdit* Port() { return Edit("ProxyPortEdit"); }
  // The type list's choice as the list reports it.
  void ChooseType(int type) {
    // The message carries the address of the choice, not its value, so the number is kept in a
    // member rather than in a temporary.
    chosen_ = type;
    plat::SendMessage(dlg_->GetSafeHwnd(), UM_COMBO_SELCHANGE, 0, reinterpret_cast<plat::LPARAM>(&chosen_));
  }
  void Click(QPoint at) {
    QTest::mouseClick(dlg_->Widget(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(support::PumpPosted());
  }
  // The buttons are hit by fixed positions in the dialog's widget, so a change of layout has to be
  // followed here.
  void ClickOk() { Click(QPoint(269, 180)); }
  void ClickCancel() { Click(QPoint(353, 180)); }
  // Reads through the store again, so the checks see what the module holds and not what the dialog
  // remembers.
  tagProxyRecord Stored() {
    tagProxyRecord record;
    store_.Read(record);
    return record;
  }

  static support::TempHome* home_;
  IModule* doc_ = nullptr;
  ModuleProxyStore store_{DocModule()};
  std::unique_ptr<CProxyDlg> dlg_;
  int chosen_ = 0;
};

support::TempHome* ProxyDlgTest::home_ = nullptr;

// The stored type is selected and its entry shown; HTTP keeps its own entry.
TEST_F(ProxyDlgTest, OpensOnTheStoredSettings) {
  Open();
  EXPECT_EQ(2, dlg_->Setting().Type());
  EXPECT_EQ(QStringLiteral("socks.example"), Address()->text());
  EXPECT_EQ(QStringLiteral("1080"), Port()->text());
  EXPECT_TRUE(Address()->isEnabled());
  // Switching the type only changes what the edits show; nothing is saved here.
  ChooseType(1);
  EXPECT_EQ(QStringLiteral("old.example"), Address()->text());
  EXPECT_EQ(QStringLiteral("8080"), Port()->text());
  plat::ui::SaveWindowPng(dlg_->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/ProxyDlg.png");
}

// An HTTP proxy saved through the module lands in ProxyConfig.ini, SOCKS untouched, and no
// password in the clear.
TEST_F(ProxyDlgTest, SavedHttpProxyRoundTripsThroughTheModule) {
  Open();
  ChooseType(1);
  Address()->setText(QStringLiteral("10.1.2.3"));
  Port()->setText(QStringLiteral("3128"));
  ClickOk();
  const tagProxyRecord stored = Stored();
  EXPECT_EQ(1, stored.nType);
  EXPECT_EQ(L"10.1.2.3", stored.proxies.at(1).strProxy);
  EXPECT_EQ(L"3128", stored.proxies.at(1).strPort);
  // The seed's "http-secret" is gone because a save replaces the whole HTTP entry with address and
  // port only.
  EXPECT_EQ(L"", stored.proxies.at(1).strPassword);
  EXPECT_EQ(L"socks-secret", stored.proxies.at(2).strPassword);
  const std::string file = ConfigText();
  EXPECT_NE(file.find("proxy-http=10.1.2.3"), std::string::npos) << file;
  EXPECT_NE(file.find("port-http=3128"), std::string::npos) << file;
  // The record above still gives back "socks-secret", so the file must hold it in some other form
  // than plain text.
  EXPECT_EQ(file.find("socks-secret"), std::string::npos) << file;

  Open();
  EXPECT_EQ(1, dlg_->Setting().Type());
  EXPECT_EQ(QStringLiteral("10.1.2.3"), Address()->text());
}

// HTTP with an empty port is saved as no proxy; the desktop's proxy clears and disables
// the edits and is saved as type 3.
TEST_F(ProxyDlgTest, IncompleteAndDesktopChoices) {
  Open();
  ChooseType(1);
  // The address "old.example" is still there; the missing port alone turns type 1 into a saved 0.
  Port()->clear();
  ClickOk();
  EXPECT_EQ(0, Stored().nType);

  Open();
  ChooseType(3);
  EXPECT_TRUE(Address()->text().isEmpty());
  EXPECT_FALSE(Address()->isEnabled());
  EXPECT_FALSE(Port()->isEnabled());
  plat::ui::SaveWindowPng(dlg_->GetSafeHwnd(), plat::ui::ScreenshotDir() + "/ProxyDlgDesktop.png");
  // Return is sent to the dialog itself and has to act like the OK button.
  QTest::keyClick(dlg_->Widget(), Qt::Key_Return);
  ASSERT_TRUE(support::PumpPosted());
  EXPECT_EQ(3, Stored().nType);
  // The edits were blank at the save, yet the SOCKS entry keeps its address, as type 3 writes no
  // entry.
  EXPECT_EQ(L"socks.example", Stored().proxies.at(2).strProxy);
}

// Cancel, the close button and Escape store nothing.
TEST_F(ProxyDlgTest, CancelStoresNothing) {
  // Taken after SetUp stored the seed, so it is the text that each round must leave unchanged.
  const std::string before = ConfigText();
  for (int way = 0; way < 3; ++way) {
    Open();
    ChooseType(1);
    // Address and port are both filled, so a save by mistake would be a complete HTTP proxy and
    // show up as type 1 instead of 2.
    Address()->setText(QStringLiteral("10.9.9.9"));
    Port()->setText(QStringLiteral("1"));
    if (way == 0) ClickCancel();
    if (way == 1) Click(QPoint(382, 16));
    if (way == 2) {
      // The key goes to the address edit, which shows that Escape also closes the dialog while an
      // edit has the focus.
      QTest::keyClick(Address(), Qt::Key_Escape);
      ASSERT_TRUE(support::PumpPosted());
    }
    EXPECT_FALSE(dlg_->Widget()->isVisible()) << way;
    EXPECT_EQ(before, ConfigText()) << way;
    EXPECT_EQ(2, Stored().nType) << way;
  }
}

}  // namespace
