#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "PlugInContract/CreateObject.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/IModule.h"
#include "PlugInContract/ProxyRecord.h"
#include "PlugInContract/SettingsRecords.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "plat/Folders.h"
#include "plat/msg/Window.h"
#include "plat/ui/BufferDC.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"
#include "support/TempHome.h"
#include "support/UiPump.h"

namespace {

namespace fs = std::filesystem;

class RecordingHost final : public IApplication {
 public:
  int Query() override { return 1; }
  int CustomMessage(int, plat::WPARAM, plat::LPARAM) override { return 1; }
  plat::skin::Skin* GetSkin() override { return nullptr; }
};

// The library's CreateObject, from a library loaded by absolute path (kept loaded).
CreateObjectFn LoadCreate(const std::string& path) {
  void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    ADD_FAILURE() << ::dlerror();
    return nullptr;
  }
  return reinterpret_cast<CreateObjectFn>(::dlsym(lib, kCreateObjectName));
}

IModule* Create(CreateObjectFn create, int type, int* answer = nullptr) {
  IModule* module = reinterpret_cast<IModule*>(0x1);
  const int rc = create(type, &module, nullptr, nullptr);
  if (answer != nullptr) *answer = rc;
  return module;
}

// Closes every shown top-level box titled caption as soon as it is up; counts them.
class BoxCloser {
 public:
  explicit BoxCloser(QString caption) : caption_(std::move(caption)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == caption_) {
          ++closed_;
          w->close();
        }
      }
    });
    timer_.start(5);
  }
  int Closed() const { return closed_; }

 private:
  QString caption_;
  QTimer timer_;
  int closed_ = 0;
};

class ModuleHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new support::TempHome;
    create_ = LoadCreate(plat::JoinPath(plat::ProgramDir(), "libOrvaneMgrDoc.so"));
  }
  static void TearDownTestSuite() {
    delete home_;
    home_ = nullptr;
  }

  // The program folder's module, initialised once with a view under a top-level window.
  static IModule* Started() {
    static IModule* module = [] {
      IModule* m = Create(create_, kModuleDoc);
      static RecordingHost host;
      EXPECT_TRUE(m->Init(&host));
      static plat::ui::Window parent;
      parent.CreateEx(0, L"Host", L"Host", 0, plat::ui::RECT{0, 0, 400, 300}, nullptr);
      wchar_t name[kModuleTextUnits];
      wchar_t title[kModuleTextUnits];
      parent_ = parent.GetSafeHwnd();
      EXPECT_EQ(1, m->GetModule(parent_, name, title, &view_));
      return m;
    }();
    return module;
  }

  static support::TempHome* home_;
  static CreateObjectFn create_;
  static plat::HWND parent_;  // Started()'s host window and view
  static plat::HWND view_;
};

support::TempHome* ModuleHostTest::home_ = nullptr;
CreateObjectFn ModuleHostTest::create_ = nullptr;
plat::HWND ModuleHostTest::parent_ = nullptr;
plat::HWND ModuleHostTest::view_ = nullptr;

// Type 0 answers one object for every call; the share and backup types answer 0 and null.
TEST_F(ModuleHostTest, CreateObjectServesTheFileManagerOnly) {
  ASSERT_NE(create_, nullptr);
  int answer = 0;
  IModule* first = Create(create_, kModuleDoc, &answer);
  EXPECT_EQ(1, answer);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, Create(create_, kModuleDoc));
  for (int type : {kModuleShare, kModuleBackup}) {
    EXPECT_EQ(nullptr, Create(create_, type, &answer)) << type;
    EXPECT_EQ(0, answer) << type;
  }
}

// Without DocSkin beside the library Init shows "Initialize Skin failed!" and fails.
TEST_F(ModuleHostTest, InitWithoutSkinFails) {
  support::TempDir program;
  const std::string copy = program.File("libOrvaneMgrDoc.so");
  fs::copy_file(plat::JoinPath(plat::ProgramDir(), "libOrvaneMgrDoc.so"), copy);
  CreateObjectFn create = LoadCreate(copy);
  ASSERT_NE(create, nullptr);
  IModule* module = Create(create, kModuleDoc);
  ASSERT_NE(module, nullptr);
  ASSERT_NE(module, Create(create_, kModuleDoc)) << "the copy is a library of its own";
  BoxCloser closer(QStringLiteral("OrvaneMgrDoc"));
  RecordingHost host;
  EXPECT_FALSE(module->Init(&host));
  EXPECT_EQ(1, closer.Closed());
}

// With the skin, Init succeeds and GetModule writes the view, the name and the title, each
// buffer zero after its text.
TEST_F(ModuleHostTest, GetModuleFillsViewNameAndTitle) {
  IModule* module = Started();
  plat::ui::Window parent;
  ASSERT_TRUE(parent.CreateEx(0, L"Host", L"Host", 0, plat::ui::RECT{0, 0, 400, 300}, nullptr));
  wchar_t name[kModuleTextUnits];
  wchar_t title[kModuleTextUnits];
  std::wmemset(name, L'x', kModuleTextUnits);
  std::wmemset(title, L'x', kModuleTextUnits);
  plat::HWND view = nullptr;
  EXPECT_EQ(1, module->GetModule(parent.GetSafeHwnd(), name, title, &view));
  EXPECT_TRUE(plat::IsWindow(view));
  EXPECT_EQ(std::wstring(L"MyDocumentDlg"), name);
  EXPECT_EQ(std::wstring(L"我的文件"), title);
  for (int i = 13; i < kModuleTextUnits; ++i) ASSERT_EQ(L'\0', name[i]) << i;
  for (int i = 4; i < kModuleTextUnits; ++i) ASSERT_EQ(L'\0', title[i]) << i;
}

// The view is the file-manager page: one for the module, a child of the first host window
// (its form and file view: test_doc_module_page; the picture: docmodule-getmodule.png).
TEST_F(ModuleHostTest, GetModuleGivesTheFileManagerPage) {
  IModule* module = Started();
  ASSERT_TRUE(plat::IsWindow(view_));
  EXPECT_EQ(plat::GetParent(view_), parent_);
  plat::HWND again = nullptr;
  EXPECT_EQ(1, module->GetModule(parent_, nullptr, nullptr, &again));
  EXPECT_EQ(again, view_);
  plat::ui::Window* page = plat::ui::Window::FromHandle(view_);
  ASSERT_NE(page, nullptr);
  plat::ui::MoveWindow(view_, 0, 0, 898, 519, plat::TRUE);
  plat::ui::ShowWindow(view_, plat::ui::SW_SHOW);
  support::PumpPosted();
  plat::ui::BufferDC shot(1, 1);
  ASSERT_TRUE(plat::ui::RenderWindow(view_, shot));
  EXPECT_TRUE(shot.SavePng(plat::ui::ScreenshotDir() + "/docmodule-getmodule.png"));
}

struct CodeCase {
  int code;
  int notify;  // Notify's answer with null parameters
};

// Every notification of the table answers 1 with null parameters (the handlers check what
// they need); 2818 and codes outside the table answer 0.
TEST_F(ModuleHostTest, NotifyAnswersByTable) {
  IModule* module = Started();
  BoxCloser closer(QStringLiteral("Tessaly管家"));  // 1234 shows the code's error box
  const CodeCase cases[] = {
      {1046, 1}, {1047, 1}, {1048, 1}, {1049, 1}, {1050, 1}, {1051, 1}, {1052, 1}, {1061, 1}, {1062, 1},
      {1091, 1}, {1092, 1}, {1094, 1}, {1109, 1}, {1119, 1}, {1121, 1}, {1122, 1}, {1124, 1}, {1138, 1},
      {1142, 1}, {1148, 1}, {1152, 1}, {1154, 1}, {1186, 1}, {1200, 1}, {1232, 1}, {1234, 1}, {1264, 1},
      {1296, 1}, {2816, 1}, {2821, 1}, {2822, 1}, {2825, 1}, {4897, 1}, {4907, 1}, {4908, 1}, {4909, 1},
      {4910, 1}, {4911, 1}, {4912, 1}, {4928, 1}, {4931, 1}, {4960, 1}, {4981, 1}, {4993, 1}, {4994, 1},
      {2818, 0}, {1053, 0}, {1054, 0}, {1249, 0}, {0, 0},    {-1, 0},   {99999, 0},
  };
  for (const CodeCase& c : cases) EXPECT_EQ(c.notify, module->Notify(c.code, 0, 0)) << c.code;
}

// Code 1264 shows another plug-in's address list in this module's drop list, and hides
// it again; the request's owner hears of the hiding.
TEST_F(ModuleHostTest, AddressListRequestsShowTheDropList) {
  IModule* module = Started();
  int closed = 0;
  const plat::HWND owner =
      plat::CreateWindow(L"ShareAddrBar", L"", nullptr, [&](plat::HWND, plat::UINT message, plat::WPARAM, plat::LPARAM) {
        if (message == 1266) ++closed;
        return plat::LRESULT{0};
      });
  ASSERT_NE(owner, nullptr);
  tagAddrListParam request;
  request.owner = owner;
  request.entries.push_back(std::make_unique<AddrListEntry>(AddrListEntry{L"00019700101000000011", L"共享", L"", L""}));
  EXPECT_EQ(1, module->Notify(1264, reinterpret_cast<plat::WPARAM>(&request), 0));
  tagAddrListParam hide;
  hide.show = 0;
  EXPECT_EQ(1, module->Notify(1264, reinterpret_cast<plat::WPARAM>(&hide), 0));
  EXPECT_TRUE(support::PumpUntil([&] { return closed == 1; }, 10000)) << "shown, then hidden";
  plat::DestroyWindow(owner);
}

struct QueryCase {
  int code;
  plat::WPARAM w;
  int answer;
};

// The queries' answers before any sign-in: the lock queries find no lock password and no
// lock settings, the others answer 1, as does a code outside the table.
TEST_F(ModuleHostTest, SyncAnswersByTable) {
  IModule* module = Started();
  std::wstring blank = L" ";
  const QueryCase cases[] = {
      {1249, 0, 0}, {1250, reinterpret_cast<plat::WPARAM>(&blank), 0}, {1253, 0, 0}, {1050, 0, 1},
      {1053, 0, 1}, {1063, 0, 1}, {1090, 0, 1},  {1095, 0, 1},  {1153, 0, 1},  {1233, 0, 1},
      {1255, 0, 1}, {1258, 0, 1}, {1259, 0, 1},  {1263, 0, 1},  {2818, 0, 1},  {99999, 0, 1},
  };
  for (const QueryCase& c : cases) EXPECT_EQ(c.answer, module->Sync(c.code, c.w, 0)) << c.code;
}

// Query 1054 before any sign-in leaves the host's account and user id as they were.
TEST_F(ModuleHostTest, ModuleValuesUnchangedBeforeSignIn) {
  IModule* module = Started();
  std::wstring account = L"keep-account";
  std::wstring user = L"keep-user";
  EXPECT_EQ(1, module->Sync(1054, reinterpret_cast<plat::WPARAM>(&account), reinterpret_cast<plat::LPARAM>(&user)));
  EXPECT_EQ(L"keep-account", account);
  EXPECT_EQ(L"keep-user", user);
}

// Query 1259 applies the proxy settings and query 1263 reads them back; query 1090 fills
// the host's settings record from the local settings (the default download folder before
// any sign-in).
TEST_F(ModuleHostTest, ProxyAndSettingsQueries) {
  IModule* module = Started();
  tagProxyRecord applied;
  applied.nType = 1;
  applied.proxies[1] = ProxyInfo{L"127.0.0.1", L"3128", L"user", L"pw", 1};
  EXPECT_EQ(1, module->Sync(1259, reinterpret_cast<plat::WPARAM>(&applied), 0));
  tagProxyRecord read;
  EXPECT_EQ(1, module->Sync(1263, reinterpret_cast<plat::WPARAM>(&read), 0));
  EXPECT_EQ(1, read.nType);
  EXPECT_EQ(L"127.0.0.1", read.proxies[1].strProxy);
  EXPECT_EQ(L"3128", read.proxies[1].strPort);
  EXPECT_EQ(L"pw", read.proxies[1].strPassword);
  EXPECT_EQ(1, module->Sync(1259, 0, 0));
  EXPECT_EQ(1, module->Sync(1263, 0, 0));

  tagUserSettingsRecord settings;
  EXPECT_EQ(1, module->Sync(1090, 0, reinterpret_cast<plat::LPARAM>(&settings)));
  EXPECT_FALSE(settings.downloadPath.empty());
}

// Stop lets the view go and CanQuit answers true from then on.
TEST_F(ModuleHostTest, StopThenCanQuit) {
  IModule* module = Started();
  EXPECT_TRUE(module->CanQuit());
  module->Stop();
  EXPECT_TRUE(module->CanQuit());
}

}  // namespace
