/*
 * Builds the parts of the backup engine in order of dependence. Start opens the database, gives it
 * to the app together with the cloud service, and hands app, tracker and pool to the event
 * processor, which then receives the bound folders. Stop ends the processor before the pool and
 * the tracker it uses. Start works once per object, even after a failure, because db_ stays set.
 */
#include "Engine/CBackupEngine.h"

#include "Database/Backup/CBackupDB.h"
#include "FTLPool/FTLPool.h"
#include "FileSystemTracker/CFileSystemTracker_Local.h"
#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "Services/CSdkBackupService.h"
#include "TrackFilter/TrackFilter.h"
#include "Transfer/TempFiles.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"

CBackupEngine::CBackupEngine(plat::Clock& clock) : clock_(clock) {}

// The members then go in reverse order of declaration, the processor first and the database last,
// so each part goes before those it was given.
CBackupEngine::~CBackupEngine() { Stop(kStopWaitMs); }

int CBackupEngine::Start(const Setup& setup) {
  if (db_) return kStartFailed;
  db_ = std::make_unique<CBackupDB>();
  if (!db_->InitDatabase(setup.databasePath)) return kStoreFailed;
  service_ = std::make_unique<CSdkBackupService>(setup.account);
  BackupAppSetup app;
  app.account = setup.account;
  app.deviceId = MakeBackupDeviceId(setup.deviceId);
  app.db = db_.get();
  app.transfer = service_.get();
  app.catalog = service_.get();
  app.window = setup.window;
  app.folderCreated = setup.folderCreated;
  app_ = std::make_unique<COrvaneMgrBackupApp>(app, clock_);
  InitFileFilter(app_.get());
  const bool serve = setup.mode == Mode::kServe;
  if (serve) {
    const int removed = RemoveDeadWorkingFiles(PrivateTempFolder());
    if (removed > 0) {
      MGR_LOG(CLog::kInfo, L"CBackupEngine::Start", L"删除已结束进程的增量上传临时文件：%d", removed);
    }
    tracker_ = std::make_unique<CFileSystemTracker_Local>(clock_);
    if (!tracker_->Running()) {
      MGR_LOG(CLog::kError, L"CAutoBackup::AUTOBACKUP_Initialize", L"初始化自动备份模块文件监控失败！");
      return kStartFailed;
    }
  }
  pool_ = std::make_unique<backup::FTLPool>(clock_);
  // When not serving, no tracker was made and the processor gets null.
  processor_ = std::make_unique<CautoBackupEventProcesser>(*app_, tracker_.get(), *pool_, clock_);
  if (!processor_->InitInstance(serve)) return kStartFailed;
  LoadAutoBackupDir(serve);
  return 0;
}

// The bound folders taken in; served, they are watched and one start event reads them all.
void CBackupEngine::LoadAutoBackupDir(bool serve) {
  std::vector<tagBackupDirInfo> dirs;
  db_->SelectAllDirMap(dirs);
  for (const tagBackupDirInfo& dir : dirs) {
    processor_->AddDirItem(dir);
    if (serve) processor_->InsertTrackInf(dir.LOCAL_PATH, 1, 1);
  }
  if (!serve) return;
  AutoBackupStartEvent event;
  event.nStartType = 3;
  processor_->AddBackupStartEvent(event);
  processor_->SetDequeEvent();
}

bool CBackupEngine::Stop(plat::DWORD ms) {
  if (stopped_ || !db_) return true;
  stopped_ = true;
  if (app_) app_->RequestStop();  // ends the pauses between tries before the threads are asked
  bool ended = true;
  // Stop stands before && so that a part that did not end cannot keep the later ones from being
  // asked. Each gets the full ms, so with 10000 the three may take 30 seconds together.
  if (processor_) ended = processor_->Stop(ms) && ended;
  if (pool_) ended = pool_->Stop(ms) && ended;
  if (tracker_) ended = tracker_->Stop(ms) && ended;
  return ended;
}
