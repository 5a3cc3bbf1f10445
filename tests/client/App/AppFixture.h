#pragma once

#include <atomic>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "App/COrvaneMgrApp.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

// One journal of what the application asked of its parts, in order ("tray show 1",
// "login prepare restart 1 code 7", "ipc notify 2 1", ...).
class AppJournal {
 public:
  void Add(std::string line);
  std::vector<std::string> Lines() const;
  bool Has(const std::string& line) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// What the fakes do, set by the test before the start.
struct FakeBehaviour {
  bool ipcCreates = true;
  bool webPullStarts = true;  // the web hand-over's link could be served
  bool trayCreates = true;
  int loginResult = 1;  // the modal run's answer; 1 also logs the user in
  std::wstring loginAccount = L"13800000000";  // who a modal run of answer 1 logs in
  bool locked = false;
  bool confirmExit = false;
  bool docView = false;  // the main window makes the file-manager view (a window of the fake module)
  tagCheckVersionRet versionReply;
  std::function<void()> onVersionRequest;  // called on the requesting thread
  std::function<void()> onIpcCreate;
};

// Makes fakes of the shell's parts that record into the journal. The main window and the
// log-in dialog are real plain windows, so that showing and hiding them can be watched.
class FakeParts final : public IAppPartsFactory {
 public:
  FakeParts(AppJournal& journal, FakeBehaviour& behaviour) : journal_(journal), behaviour_(behaviour) {}

  std::unique_ptr<IAppIpc> MakeIpc(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppTray> MakeTray(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppDialogs> MakeDialogs(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppLoginDialog> MakeLoginDialog(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppMainWindow> MakeMainWindow(COrvaneMgrApp& app) override;
  std::unique_ptr<IAppLock> MakeLock(COrvaneMgrApp& app) override;

 private:
  AppJournal& journal_;
  FakeBehaviour& behaviour_;
};

// A temporary program folder with the skin and, unless told otherwise, the fake
// file-manager module of the plug-in host's tests (attached to a control that accepts every
// call), a temporary home, a manual clock and an application on fakes.
class AppFixture : public ::testing::Test {
 protected:
  AppFixture();
  ~AppFixture() override;
  void SetUp() override;
  void TearDown() override;

  // Copies the fake file-manager module into the program folder and attaches it.
  void AddDocModule();
  // An application with these arguments; run is what the message loop does.
  // programDir: empty for the fixture's program folder.
  std::unique_ptr<COrvaneMgrApp> MakeApp(std::vector<std::wstring> args, std::function<void(COrvaneMgrApp&)> run,
                                         AppJournal& journal, FakeBehaviour& behaviour,
                                         const std::string& programDir = {});
  // The uninstall event of the tests' applications, apart from a client that runs beside.
  static std::string UninstallEventName();
  // A program folder with the skin only.
  std::string ProgramWithoutModule();

  support::TempHome home_;
  support::TempDir program_;
  support::TempDir bare_;
  support::ManualClock clock_;
  AppJournal journal_;
  FakeBehaviour behaviour_;
  std::vector<std::vector<std::string>> spawned_;
  std::atomic<int> ended_{0};  // also counted on the exit watch's thread
  std::vector<std::unique_ptr<FakeParts>> parts_;
  std::vector<std::string> finds_;
  std::function<int(const std::string&)> find_ = [](const std::string&) { return 0; };
  struct VersionFake;
  std::unique_ptr<VersionFake> version_;
  void* docLibrary_ = nullptr;
};
