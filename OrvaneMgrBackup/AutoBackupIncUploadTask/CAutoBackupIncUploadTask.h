#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AutoBackupUploadTask/CAutoBackupUploadTask.h"
#include "deltasum/DeltaRecord.h"

struct SyncFileRsp;
struct tagSyncUlDlRsp;

// A changed file the cloud holds already (TASK_TYPE 2, FILE_ID its cloud content): sent as a
// delta against the cloud copy's block summary, in one servlet post of a multipart body; or
// whole (the full upload's phases, never compressed) when the cloud has no usable summary,
// no longer knows the content, or the file is too big for a delta (2 GiB and more). An
// interrupted whole upload is resumed. The working files (the summary and the body) live in
// the user's private temporary folder under names no other task uses, and are gone when the
// run is over. The delta path runs on the driver's thread; only a whole upload is followed
// by QueryProcess and reports progress.
class CAutoBackupIncUploadTask final : public CAutoBackupUploadTask {
 public:
  static constexpr int kOpenAttempts = 11;
  static constexpr plat::DWORD kOpenRetryMs = 3000;
  static constexpr std::int64_t kDeltaSizeLimit = 2147483648;  // the delta's offsets are 32-bit

  CAutoBackupIncUploadTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, const tagBackupTask& task);
  ~CAutoBackupIncUploadTask() override;

  // The file must exist and be free of writers: up to 11 looks 3 s apart (a stop ends the
  // wait), then the run fails for good.
  bool PrepareRun() override;
  bool Run() override;
  void QueryProcess() override;
  void UpdateProgress(bool save) override;

  void SyncUploadFileRet(const SyncFileRsp& reply, int result);
  void SyncUploadServletRet(int result);
  // A whole upload to the task and address the service gave; false when it did not start.
  bool ChangeUploadFile(const std::wstring& taskId, const std::wstring& url);

 private:
  // The delta of one reply entry, its body and the servlet post.
  void DeltaUpload(const tagSyncUlDlRsp& entry);
  // The full upload's phases without resume, compression or the MD5 worker.
  bool UploadWhole();
  void RemoveWorkingFiles();

  std::wstring m_strSummaryFile;
  std::wstring m_strDeltaFile;
  std::vector<DeltaRecord> m_vecDiff;
  bool m_bWholeFile = false;
};
