#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Transport/TransportTask/CTransportTask.h"

struct tagCreateCatalogRet;
struct tagNewContentInfo;
struct tagPcUploadFileRequestRet;

// One element of an upload item: a local file sent into a cloud folder (kind 1) or a cloud
// folder made for a folder upload (kind 4). A file is announced with its MD5 (files above
// 5 MiB are digested on the manager's MD5 worker), then sent unless the service already
// holds the content; an interrupted upload resumes from what the service holds, unless the
// local file changed since (size or last-write time), when the service's task is dropped
// and the upload starts again. A transfer that fails while the file changed under it
// starts again in the same way with the new content, at most kChangedRestarts times a
// run. A made folder passes its real id to the element rows below it.
//
// Threads: as CTransportTask; a folder element runs on the manager's dispatch thread.
// QueryProcess reads the transfer record's position under its progress lock while the
// service library reads the file on its own threads.
class CTransportUploadTask : public CTransportTask {
 public:
  static constexpr std::int64_t kInlineMd5Limit = 5 * 1024 * 1024;  // larger files go to the worker
  static constexpr plat::DWORD kMd5PollMs = 100;
  static constexpr int kChangedRestarts = 3;

  CTransportUploadTask(ITransportHost& host, ITransferService& service);
  // Releases the transfer record.
  ~CTransportUploadTask() override;

  bool PrepareRun() override;
  bool Run() override;
  void QueryProcess() override;
  void SaveProgress(int unused) override;
  void CommitTaskElement() override;

  // Creates the cloud folder (or merges with one of that name); the outcome in Succeeded.
  // Always true.
  bool CreateServerDirTask();
  // Announces the file and starts its transfer; false when it failed or was stopped.
  bool UploadFile();
  // Resumes the service's upload task; false when the service holds an unfinished upload
  // without an address (the caller starts afresh).
  bool ResumeUploadFile(const std::wstring& rangeType);
  // The extension of path is listed in the Gzip key of sdkconfig.ini (section SDK) and
  // IsCompressHttp is 1 there.
  static bool IsGzip(const std::wstring& path);

  bool Gzip() const { return gzip_; }

 private:
  // Re-reads ParentId and SharePath from the element's row while ParentId is virtual.
  void RefreshParentFromRow();

  void OnFolderCreated(const tagCreateCatalogRet& ret, bool merged);
  void ReparentChildren(const std::wstring& folderPath);
  // The element's virtual id as the catalogue cache knows it.
  std::wstring FormerId() const;
  void ReplaceId(const std::wstring& oldId, const std::wstring& newId);

  // The resume check of a file with a service task: false when the file changed and the
  // task was dropped.
  bool SameFileAsBefore(const std::wstring& path);
  void DropChangedUpload(std::int64_t size);
  // The digest before the announcement; false when it failed or was stopped (Finished set).
  bool PrepareMd5(const std::wstring& path, std::int64_t size);
  // 1 done by the worker, 0 not taken by it, -1 failed or stopped.
  int Md5OnWorker(const std::wstring& path, std::int64_t size);
  bool Md5Inline(const std::wstring& path);
  bool Announce(std::int64_t size, tagPcUploadFileRequestRet& ret);
  bool TakeNewContent(const tagPcUploadFileRequestRet& ret, const tagNewContentInfo& content);
  // A fresh transfer record from start on, with its header, handed to the service; 0 when
  // the transfer started.
  int StartTransfer(const std::wstring& rangeType, const std::wstring& rangeStart, std::int64_t start,
                     const std::wstring& url);
  void EndTransfer(plat::DWORD flags);
  // A failed transfer of a file that changed since its digest: drops the service's task and
  // uploads the new content; false when the run has restarted too often.
  bool RestartChangedFile();

  bool IsOpenFolder(const TaskElementRecord& element) const;
  // At the commit of a file that failed or was deleted: its cloud entry goes when empty.
  void DropEmptyCopy();

  bool gzip_ = false;
  int changedRestarts_ = 0;  // this run's; runner's thread
};
