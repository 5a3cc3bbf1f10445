#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

#include "plat/NamedEvent.h"
#include "plat/Thread.h"
#include "plat/WinTypes.h"

// Where the engine finds the package and what it installs by default.
struct EngineSettings {
  std::string resourceDir;    // holds the version ini and the package (default: ProgramDir())
  std::string defaultParent;  // default parent of the install folder (~/.local/opt; /opt system-wide)
  // Installing for every user of the machine (default: when running as root): only into a
  // folder that nobody but root controls (Frame/SystemWideFolder.h).
  std::optional<bool> systemWide = std::nullopt;
};

// The install engine: the default and the recorded install folder, the package's version,
// and one run of the setup package (Contract/SetupContract.h) followed through its state
// file and the two named events. Every state reaches the notice window as WM_INSTALL_NOTICE
// sent from the engine's threads (the window's thread must keep serving messages and must
// not wait for those threads while a notice may be pending); a run ends with exactly one
// final notice, kind 0 or 1.
//
// Threads: the state thread and the package-watch thread, started by RunInstallation and
// owned by the engine; the destructor stops both (a package still running gets 100 ms, then
// SIGTERM) with a bounded wait: destroy the engine on the notice window's thread only when
// no notice can be pending (the run ended, or the window is gone). Everything else runs on
// the caller's thread.
class CInterface {
 public:
  // Runs after the package ended with 0 and before the final notice, on the package-watch
  // thread; false turns the run into a failure. Problems are appended to the log file.
  using AfterPackage = std::function<bool(const std::string& installDir, const std::string& logFile)>;

  explicit CInterface(EngineSettings settings = {});
  ~CInterface();
  CInterface(const CInterface&) = delete;
  CInterface& operator=(const CInterface&) = delete;

  // The program's engine, made on the first call (on the user-interface thread).
  static CInterface& GetInstance();

  // Set once, before RunInstallation; a null window loses the notices.
  void SetNoticeTarget(plat::HWND window, plat::UINT message);
  void SetAfterPackage(AfterPackage hook) { afterPackage_ = std::move(hook); }

  // The version in the version ini beside the package ("1.0" when it has none); false only
  // when the resource folder is unknown.
  bool GetPackageVersion(std::wstring& version) const;
  // The default folder, replaced by "SetupPath" of an earlier installation (true then);
  // a recorded folder named after a version, with an installed version above 1.1.0.33,
  // gives its parent.
  bool GetRecordedInstallDir(std::wstring& folder) const;
  std::wstring DefaultInstallDir() const;
  static std::wstring GetInstalledVersion();

  bool SetInstallDir(const std::wstring& folder);
  std::wstring InstallDir() const;
  // Starts the two threads and returns at once; false when a run was started already (an
  // engine runs one installation).
  bool RunInstallation();
  // The package's log of the current run; empty without one.
  std::string LogFile() const;
  // The log of the current run, made now when there is none yet (for what the installer
  // has to say before a package runs); empty when its folder cannot be made.
  std::string StartLogFile();
  bool SystemWide() const { return settings_.systemWide.value_or(false); }
  const EngineSettings& Settings() const { return settings_; }

  static void CreateGuidString(std::wstring& text);
  // Registry strings of the current user and the machine (plat::Registry).
  static bool ReadUserString(std::wstring& text, const std::wstring& key, const std::wstring& name);
  static bool WriteMachineString(const std::wstring& key, const std::wstring& name, const std::wstring& text);

 private:
  bool RunSetupPackage(pid_t* pid);
  // A new log file's path in the documents' log folder, named after now; empty when the
  // folder cannot be made.
  static std::string NewLogFile(const plat::SYSTEMTIME& now);
  void PackageWatchThread(plat::StopSignal& stop);
  void SetupStateThread(plat::StopSignal& stop);
  void ReadSetupState();
  void SendInstallNotice(const std::wstring& text, std::int64_t pos, std::int64_t max, std::int32_t kind);
  int WaitPackage(pid_t pid, plat::StopSignal& stop);

  EngineSettings settings_;
  AfterPackage afterPackage_;
  std::atomic<plat::HWND> noticeWindow_{nullptr};
  std::atomic<plat::UINT> noticeMessage_{0};
  mutable std::mutex lock_;  // guards installDir_ and logFile_
  std::wstring installDir_;
  std::string logFile_;
  std::atomic<bool> stopped_{true};
  bool started_ = false;  // one run per engine
  plat::NamedEvent faceEvent_;
  plat::NamedEvent packageEvent_;
  plat::Thread stateThread_{"setup-state"};
  plat::Thread watchThread_{"setup-watch"};
};
