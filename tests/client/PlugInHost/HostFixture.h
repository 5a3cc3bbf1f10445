#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FakeModuleControl.h"
#include "PlugInHost/CPlugInHost.h"
#include "plat/DynamicLibrary.h"
#include "support/ManualClock.h"

// Fake window handles.
plat::HWND Hwnd(std::uintptr_t id);
inline const plat::HWND kMain = Hwnd(0x10);
inline const plat::HWND kFloating = Hwnd(0x20);

// One journal of what the modules and the shell were asked, in order: "Doc N 1234 w l",
// "Share S 1054", "shell Post 0x10 2820 w l", ...
class Journal {
 public:
  void Add(std::string line);
  std::vector<std::string> Lines() const;
  // Lines starting with prefix.
  std::vector<std::string> With(const std::string& prefix) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// The host's outside world, recording every action into the journal.
// A stand-in image address the fake shell answers with; never dereferenced.
inline plat::ui::Image* FakeImage(int n) { return reinterpret_cast<plat::ui::Image*>(static_cast<std::uintptr_t>(n) << 4); }

class FakeShell final : public IHostShell {
 public:
  explicit FakeShell(Journal& journal) : journal_(journal) {}

  std::set<plat::HWND> live;
  bool locked = false;
  bool floatingShown = true;
  std::wstring account, prefix;
  std::unique_ptr<TransferSummary> lastSummary;

  plat::skin::Skin* Skin() override { return nullptr; }
  void SetModuleValues(const std::wstring& a, const std::wstring& p) override;
  plat::HWND MainWindow() override { return kMain; }
  plat::HWND FloatingWindow() override { return kFloating; }
  bool IsLive(plat::HWND hwnd) override { return live.count(hwnd) != 0; }
  void ShowView(plat::HWND hwnd) override;
  void Post(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) override;
  plat::LRESULT Send(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) override;
  void PostSummary(plat::HWND hwnd, int message, std::unique_ptr<TransferSummary> record,
                   plat::LPARAM l) override;
  void ShowMainWindow() override { journal_.Add("shell ShowMain"); }
  void ShowPage(Page page) override;
  bool MainWindowRect(plat::ui::RECT* rect) override;
  void SetBackupState(int state) override;
  bool FloatingShownFlag() override { return floatingShown; }
  bool FloatingRect(plat::ui::RECT* rect) override;
  void ShowFloatingNoActivate() override { journal_.Add("shell FloatingShow"); }
  void HideFloating() override { journal_.Add("shell FloatingHide"); }
  void HideTrayMenu() override { journal_.Add("shell HideTrayMenu"); }
  void SetAutoShutdown(bool on) override;
  void SignalWebGate() override { journal_.Add("shell WebGate"); }
  bool IsUiLocked() override { return locked; }
  void HideForLock(plat::HWND hwnd) override;
  plat::ui::Image* SmallIcon(const std::wstring& first, bool isFile, const std::wstring& second) override;
  plat::ui::Image* LargeIcon(const std::wstring& first, bool isFile, const std::wstring& second) override;
  plat::ui::Image* NamedImage(const std::wstring& name) override;

 private:
  Journal& journal_;
};

// What the fake modules do: per module, whether CreateObject and Init succeed, the view
// they create and the answers of the file manager's queries.
class FakeModules final : public FakeModuleControl {
 public:
  explicit FakeModules(Journal& journal) : journal_(journal) {}

  std::set<std::string> refuseCreate, refuseInit;
  std::map<std::string, plat::HWND> views = {{"Doc", Hwnd(0x100)}, {"Share", Hwnd(0x101)}, {"Rss", Hwnd(0x102)}, {"Backup", Hwnd(0x103)}};
  std::wstring account = L"13800000000", prefix = L"1001", catalogue = L"/cat/1001";
  int syncAnswer = 0;
  IApplication* host = nullptr;

  bool OnCreate(const char* module, int type, const std::wstring& first, const std::wstring& second) override;
  bool OnInit(const char* module, IApplication* app) override;
  void OnGetModule(const char* module, plat::HWND parent, plat::HWND* view) override;
  int OnNotify(const char* module, int code, plat::WPARAM w, plat::LPARAM l) override;
  int OnSync(const char* module, int code, plat::WPARAM w, plat::LPARAM l) override;
  void OnStop(const char* module) override;
  bool OnCanQuit(const char* module) override;

 private:
  Journal& journal_;
};

// A host over the fake libraries of a folder beside the tests, with the fakes attached.
class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override { UseFolder("plugin_fakes"); }
  void TearDown() override;
  // Makes a new host over the folder (plugin_fakes, plugin_fakes_noexport, or a missing one).
  void UseFolder(const std::string& folder);
  // Loads the file-manager, share and backup modules as the main window does.
  void LoadAll();

  Journal journal;
  FakeShell shell{journal};
  FakeModules modules{journal};
  support::ManualClock clock;
  std::unique_ptr<CPlugInHost> host;

 private:
  void Attach(FakeModuleControl* control);
  std::vector<std::unique_ptr<plat::DynamicLibrary>> attached_;
};
