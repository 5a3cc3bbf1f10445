#pragma once

#include <functional>
#include <optional>
#include <string>

#include "AutoBackupTask/CAutoBackupTask.h"
#include "plat/WinTypes.h"

struct tagPcUploadFileRequestRet;

// A file of a bound folder the cloud does not have (TASK_TYPE 1), uploaded whole in the
// service's two phases (announcement with its MD5, then the data), resumed when an upload of
// the same content was interrupted; or a cloud folder to make (TASK_TYPE 3). Driven by the
// run cycle (RunBackupTask), on a pool thread for a file and on the scheduler for a folder.
class CAutoBackupUploadTask : public CAutoBackupTask {
 public:
  static constexpr std::int64_t kSizeLimit = 4294967296;  // 4 GiB
  static constexpr plat::DWORD kMd5PollMs = 100;

  CAutoBackupUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, const tagBackupTask& task);

  bool PrepareRun() override;
  bool Run() override;
  // Follows the transfer: progress and speed, a pause or cancel (a transfer that had already
  // arrived counts as done), the end; a transfer that ended without success is judged by
  // the service's record of the upload.
  void QueryProcess() override;
  // With save the record goes to T_BACKUP_TASK, unless the store holds it so already or the
  // commit follows at once (then the commit stores it); the step's bytes go to the folder
  // item.
  void UpdateProgress(bool save) override;
  // The final record to the folder item, which stores it with the folder's rows in one
  // transaction; a paused or cancelled task's, or one whose folder is not served, only to
  // T_BACKUP_TASK.
  void Commit() override;

  bool UploadFile();
  // Continues the interrupted upload of TASK_ID: false when it must start anew (the
  // service no longer has it, or the local file changed since it began).
  bool ResumeUploadFile(const std::wstring& rangeType);
  bool CreateRemoteDir();
  // Whether a file goes compressed: IsCompressHttp 1 in section SDK of sdkconfig.ini and the
  // file's extension (with its dot, case counts) inside the Gzip text there.
  static bool IsGzip(const std::wstring& path);

 protected:
  // The file's MD5 into the record: the MD5 worker, which a stop cancels, or this thread
  // when the worker refuses (onWorker false). False (finished) on failure; the worker's is
  // logged here, this thread's by COrvaneMgrBackupApp::CalculateMD5 with its code.
  bool DigestFile(bool onWorker);
  // Phase 1; false when the run ended there (the service's refusal judged by its result).
  bool AnnounceFile(tagPcUploadFileRequestRet& ret);
  // Phase 1, then for each new content the service needs, send (phase 2: false when the run
  // ended there); a content the service holds already is done at once. False when the run
  // ended.
  bool AnnounceAndSend(const std::function<bool(const tagPcUploadFileRequestRet&)>& send);
  // A content the announcement found held by the service already: no data goes up.
  virtual void OnContentHeld() {}
  // The service's refusal of an announcement: logged; those another run cannot mend end the
  // task without a retry.
  void RefuseAnnouncement(int result);
  // Phase 2 from start (bytes the service holds) to the end of the file; the service's
  // result (-1 when the file could not be opened).
  int StartTransfer(const std::wstring& rangeType, std::int64_t start, bool compressed);
  // The record takes the local file's size and write time, as an upload of its content begins;
  // an MD5 it held of other content is dropped.
  void StampLocalFile();
  // What the record says of the local file it was made for: size and write time as now.
  bool LocalFileUnchanged() const;
  // The service's record of an upload that ended without success: done when it holds the
  // whole file and needs nothing more.
  void JudgeEndedTransfer(unsigned flags);

  // The record to T_BACKUP_TASK unless it is the row this task stored last.
  void StoreRecord(const tagBackupTask& task);

  bool m_bGzip = false;
  const wchar_t* m_logFunction = L"CAutoBackupUploadTask";
  // The driver's thread: the row this task stored last (none until it stored one), and the
  // monitor's step that found the transfer done, whose record the commit stores next.
  std::optional<tagBackupTask> m_lastStored;
  bool m_commitFollows = false;
};
