#pragma once

#include <cstdint>
#include <string>

#include "Transport/TransportTask/CTransportTask.h"

// One element of a download item: a cloud file written into a local folder (kind 2) or a
// local folder of a folder download (kind 3). Before it asks the service for data it
// creates an empty file, accepts an identical local file, moves a complete temporary file
// into place, or copies an identical file another element of the item already downloaded.
// The data goes into the hidden temporary file "." + ElementId + ".~$vrx_tmp" beside the
// target; the final name is only ever given to a complete, verified file and never
// replaces an existing one.
//
// Server names and ids become path components only through SafeLocalName: an element whose
// name or id cannot be one fails without touching the disk.
//
// Threads: as CTransportTask; QueryProcess reads the transfer record's position under its
// progress lock while the service library writes the file on its own threads.
class CTransportDownloadTask : public CTransportTask {
 public:
  CTransportDownloadTask(ITransportHost& host, ITransferService& service);
  // Releases the transfer record; a deleted element's temporary file goes too.
  ~CTransportDownloadTask() override;

  bool Run() override;
  void QueryProcess() override;
  void SaveProgress(int unused) override;
  void CommitTaskElement() override;

  bool DownloadFile();
  bool CreateDirTask();
  // Gives the finished temporary file its final name, a numbered one when the final name
  // holds other content; accepts an identical file already there.
  bool MoveDownloadFile();

  // ElementPath + SafeLocalName(ElementName); empty when the name is refused.
  std::wstring FinalPath() const;
  // ElementPath + "." + SafeLocalName(ElementId) + ".~$vrx_tmp"; empty when the id is refused.
  std::wstring TempPath() const;

 private:
  bool CreateEmptyDownload(const std::wstring& finalPath);
  // 1 found, 0 not found, -1 stopped.
  int AcceptIdenticalLocalFile(const std::wstring& finalPath);
  // Digest of the complete temporary file compared with Md5; -1 stopped, 0 differs, 1 same.
  int CompleteTempMatches(const std::wstring& tempPath);
  bool CopySameContent(const std::wstring& finalPath);
  bool StartTransfer(const std::wstring& tempPath);
  bool MoveAside(const std::wstring& tempPath, const std::wstring& finalPath);
  void ReadProgress();
  void EndTransfer(unsigned flags);
  bool VerifiedTemp(const std::wstring& tempPath);
  void Succeed(std::int64_t delta, bool instant);
  void PublishState(const TaskElementRecord& element);
  void SetDisplayName(const std::wstring& path, const std::wstring& finalPath, bool always);

  std::wstring existingMd5_;  // of the file found under the final name
};
