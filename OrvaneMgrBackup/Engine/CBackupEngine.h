#pragma once

#include <functional>
#include <memory>
#include <string>

#include "plat/Clock.h"

class CBackupDB;
class CautoBackupEventProcesser;
class CFileSystemTracker_Local;
class COrvaneMgrBackupApp;
class CSdkBackupService;
class IBackupWindow;
struct tagCatalogInfo;
namespace backup {
class FTLPool;
}

// The backup engine of one signed-in account assembled: autoBackup.db opened, the file
// filter loaded, the tracker, the backup pool, the event processor and the MD5 worker
// started, the bound folders loaded and watched, and the start-up scan of every folder
// queued. The plug-in's module makes one; so do the tool and the benchmarks.
//
// One thread makes, starts and stops it; the processor's operations are then open to any
// thread (see CautoBackupEventProcesser).
class CBackupEngine {
 public:
  enum class Mode {
    kServe,     // every folder served: watched, scanned, its tasks run
    kCommands,  // only the folder commands are taken; nothing is watched, scanned or run
  };
  struct Setup {
    std::wstring account;
    std::wstring deviceId;            // the log-in's device id (the backup's is made from it)
    std::string databasePath;         // autoBackup.db, UTF-8
    IBackupWindow* window = nullptr;  // where the folder notices go; must outlive the engine
    // Told of every cloud folder the engine made, on the engine's thread that made it;
    // it must not wait for the engine (BackupAppSetup::folderCreated).
    std::function<void(const tagCatalogInfo& folder)> folderCreated;
    Mode mode = Mode::kServe;
  };

  static constexpr int kStoreFailed = -202;
  static constexpr int kStartFailed = -203;
  static constexpr plat::DWORD kStopWaitMs = 10000;

  explicit CBackupEngine(plat::Clock& clock = plat::SystemClock());
  ~CBackupEngine();  // Stop(kStopWaitMs)
  CBackupEngine(const CBackupEngine&) = delete;
  CBackupEngine& operator=(const CBackupEngine&) = delete;

  // 0, or kStoreFailed / kStartFailed. Once.
  int Start(const Setup& setup);
  // Ends the processor, the pool, the tracker, each within ms of real time (running tasks
  // end paused: their rows wait for the next start). Final; false when a part did not end.
  bool Stop(plat::DWORD ms = kStopWaitMs);

  // After Start.
  CautoBackupEventProcesser& Processor() { return *processor_; }
  CBackupDB& Database() { return *db_; }
  COrvaneMgrBackupApp& App() { return *app_; }

 private:
  void LoadAutoBackupDir(bool serve);

  plat::Clock& clock_;
  std::unique_ptr<CBackupDB> db_;
  std::unique_ptr<CSdkBackupService> service_;
  std::unique_ptr<COrvaneMgrBackupApp> app_;
  std::unique_ptr<CFileSystemTracker_Local> tracker_;
  std::unique_ptr<backup::FTLPool> pool_;
  std::unique_ptr<CautoBackupEventProcesser> processor_;
  bool stopped_ = false;
};
