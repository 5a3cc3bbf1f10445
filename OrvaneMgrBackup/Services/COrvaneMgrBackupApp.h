#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "Records/BackupDirNotify.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "server/src/disk/CatalogEditRecords.h"

class CBackupDB;
class IBackupCatalog;
class IBackupWindow;
class ITransferService;

// What the module hands the backup engine: the signed-in account, the backup device id, the
// store and the service calls. The pointed-to objects outlive the engine.
struct BackupAppSetup {
  std::wstring account;
  std::wstring deviceId;  // MakeBackupDeviceId of the log-in's device id
  CBackupDB* db = nullptr;
  ITransferService* transfer = nullptr;
  IBackupCatalog* catalog = nullptr;
  IBackupWindow* window = nullptr;  // null: notices are dropped
  // Told of every cloud folder CreateServerDir made, on the creating thread (one of the
  // engine's); empty: nobody. It must not wait for the engine.
  std::function<void(const tagCatalogInfo& folder)> folderCreated;
};

// The backup device id: the log-in's device id with its last four characters replaced by
// "2014" (a shorter id is "2014"; none stays none).
std::wstring MakeBackupDeviceId(const std::wstring& deviceId);

// The plug-in's application services that the backup engine calls: the module state, the
// creation of a cloud folder with its retries, file digests, settings in T_CONFIG, notices to
// the backup window, the time texts and the engine's stop. Set up before the engine starts
// and only read afterwards, but for the stop; any thread.
class COrvaneMgrBackupApp {
 public:
  static constexpr plat::DWORD kCreateRetryMs = 100;
  static constexpr int kCreateAttempts = 4;

  COrvaneMgrBackupApp(BackupAppSetup setup, plat::Clock& clock);
  COrvaneMgrBackupApp(const COrvaneMgrBackupApp&) = delete;
  COrvaneMgrBackupApp& operator=(const COrvaneMgrBackupApp&) = delete;

  const std::wstring& Account() const { return setup_.account; }
  const std::wstring& DeviceId() const { return setup_.deviceId; }
  CBackupDB* Database() const { return setup_.db; }
  ITransferService& Transfer() const { return *setup_.transfer; }
  IBackupCatalog& Catalog() const { return *setup_.catalog; }
  plat::Clock& Clock() const { return clock_; }

  // The engine's stop, set first by CBackupEngine::Stop: from then on every pause between
  // two tries of the engine ends at once, and scans and retries give up.
  void RequestStop() { stopping_.Set(); }
  bool StopRequested() const { return stopping_.IsSet(); }
  // Waits ms of the clock before another try; true, at once, when the engine stops.
  bool PauseBeforeRetry(plat::DWORD ms) { return StopRequested() || clock_.Wait(stopping_, ms); }

  // Creates the cloud folder name below parentId (up to four attempts 100 ms apart, none
  // more once the engine stops); with
  // mode "2" a folder the service made under another name is renamed to name. 0 with the
  // folder in ret.catalogInfo (its parent filled in when the service left it out), which goes
  // to the setup's folderCreated too; -1 for an empty name or parent; else the last service
  // result. Blocks the calling thread for the requests.
  int CreateServerDir(const std::wstring& name, const std::wstring& parentId, tagCreateCatalogRet& ret,
                      const std::wstring& mode);
  // The file's MD5 as 32 upper-case hexadecimal digits on the calling thread; 0, or -1 for a
  // missing file, else the digest's failure (-2 when stop was set). Failures are logged.
  int CalculateMD5(const std::wstring& path, std::wstring& md5, const std::atomic<bool>* stop);
  // Hands a notice to the backup window; false (the notice dropped) without one.
  bool PostMsgToWnd(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice);
  // A value of T_CONFIG; false (value empty) when not stored or without a store.
  bool GetConfig(const std::wstring& name, std::wstring& value);
  // Stores a value of T_CONFIG, replacing one stored; false without a store.
  bool SetConfig(const std::wstring& name, const std::wstring& value);
  // The local time now, and of a time stamp, as "YYYY-MM-DD hh:mm:ss".
  std::wstring NowText() const;

 private:
  // One creation attempt: 0, or the service's result (a failed rename counts).
  int TryCreateServerDir(const std::wstring& name, const std::wstring& parentId, tagCreateCatalogRet& ret,
                         const std::wstring& mode);

  const BackupAppSetup setup_;
  plat::Clock& clock_;
  plat::Event stopping_{plat::Event::Mode::Manual};
};

// The local time of a stamp (seconds since 1970) as "YYYY-MM-DD hh:mm:ss".
std::wstring TimeToString(std::int64_t time);
