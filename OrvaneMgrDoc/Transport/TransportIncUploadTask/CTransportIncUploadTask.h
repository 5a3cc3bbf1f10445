#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Transfer/TempFiles.h"
#include "Transport/TransportTask/CTransportTask.h"
#include "deltasum/DeltaRecord.h"

struct tagMakeUploadFileHttpHeaderParam;

// The one element of an incremental-upload item (kind 5): a local copy of a cloud file the
// user edited goes back to the cloud with only what changed. Stage 1 announces the file and
// receives the cloud copy's block summary; stage 2 computes the delta (Diff2V), writes it
// as a multipart body and posts it. Both stages run within Run and set Finished.
//
// A full upload takes over when the delta cannot serve: into the announced server task when
// the reply has no summary or a size is 2^31 - 1 bytes or more (ChangeUploadFile), from
// upload step 1 when the reply names another content or the file lies in a shared folder
// (ReplaceUploadFile). It runs in the service library and QueryProcess follows it; an
// interrupted one resumes from the server's bytes (ResumeUploadFile) unless the local file
// changed since it began.
//
// Temporary files (the summary and the body) live in a private folder under unique names
// and are removed on every path. The body is posted only when the local file kept its size
// and write time from before the delta until the body was written.
//
// Threads: as CTransportTask.
class CTransportIncUploadTask : public CTransportTask {
 public:
  static constexpr int kOpenRetries = 10;
  static constexpr plat::DWORD kOpenRetryMs = 3000;
  // Sizes from here on take the full upload: the delta and its body count in 32 bits.
  static constexpr std::int64_t kDeltaSizeLimit = 0x7FFFFFFF;
  // Deltas made again within one run while the local file keeps changing under them.
  static constexpr int kDeltaAttempts = 3;

  CTransportIncUploadTask(ITransportHost& host, ITransferService& service);
  // Releases the transfer record and removes a body file left behind.
  ~CTransportIncUploadTask() override;

  bool PrepareRun() override;
  bool Run() override;
  void QueryProcess() override;
  void SaveProgress(int unused) override;
  void CommitTaskElement() override;

  void SyncUploadFileRet(int result, const SyncFileRsp& reply);
  void SyncUploadServletRet(int result);
  bool ChangeUploadFile(const std::wstring& taskId, const std::wstring& uploadUrl);
  bool ReplaceUploadFile();
  // true when the resume is under way or the run has ended; false when the server task is
  // forgotten and the incremental path should follow.
  bool ResumeUploadFile(const std::wstring& rangeType);

  // ElementPath + DisplayName, or + ElementName when DisplayName is empty.
  std::wstring LocalPath() const;
  bool TransferStarted() const { return transferStarted_; }

 protected:
  // The local file's stamp around the delta; tests stand in for a file that changes.
  virtual FileStamp LocalFileStamp(const std::wstring& path) { return StampOf(path); }

 private:
  bool ReadCloudVersion(const std::wstring& path);
  // The upload's server task is kept only for the local file it began with.
  bool LocalFileUnchanged(const std::wstring& path);
  void ForgetServerTask();
  void SyncUploadFile(const std::wstring& path);
  void SyncRecord(const tagSyncUlDlRsp& record, const std::wstring& path, std::int64_t localSize);
  void DeltaUpload(const tagSyncUlDlRsp& record, const std::wstring& path);
  // 0 with the body written for an unchanged file; 1 when the file changed under the
  // delta; -1 after a logged failure.
  int WriteDeltaBody(const tagSyncUlDlRsp& record, const std::wstring& path, FileStamp& stamp);
  void FullUploadInstead(const tagSyncUlDlRsp& record);
  void TakeNewContent(const tagNewContentInfo& content, const tagPcUploadFileRequestRet& reply);
  // TotalSize becomes newSize; the item's totals follow.
  void SetTotalSize(std::int64_t newSize);
  tagMakeUploadFileHttpHeaderParam HeaderParam(const std::wstring& rangeType, const std::wstring& rangeStart,
                                               std::int64_t start);
  // Builds the header and a new transfer record from start and hands it to the service;
  // the service's result.
  int StartTransfer(const tagMakeUploadFileHttpHeaderParam& param, std::int64_t start);

  std::wstring bodyPath_;
  std::vector<DeltaRecord> records_;
  bool transferStarted_ = false;
};
