#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Transport/TransportTask/CTransportTask.h"

class FileMd5Stream;

// One element of a download item: a cloud file written into a local folder (kind 2) or a
// local folder of a folder download (kind 3). Before it asks the service for data it
// creates an empty file, accepts an identical local file, moves a complete temporary file
// into place, or copies an identical file another element of the item already downloaded.
// The data goes into the hidden temporary file "." + ElementId + ".~$vrx_tmp" beside the
// target; the final name is only ever given to a complete, verified file and never
// replaces an existing one. A run that fails leaves no empty temporary file.
//
// Server names and ids become path components only through SafeLocalName: an element whose
// name or id cannot be one fails without touching the disk.
//
// The digest check of the finished temporary file is taken while the file is written: each
// poll digests the bytes the transfer wrote since the last one, so that at the end only the
// file's tail is read. Bytes are digested only as far as the transfer reports them written,
// and the digest starts over when the transfer went back to the file's start; a followed
// digest that does not match is checked by reading the whole file again.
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
  // The bytes of the temporary file the transfer reports written; the followed digest starts
  // over when the transfer went back to the file's start since the digest began.
  std::uint64_t WrittenForDigest();
  // Digests what the transfer wrote since the last poll and meanwhile, at most
  // kDigestPollBytes.
  void FollowTempDigest();
  void EndTransfer(unsigned flags);
  void DropEmptyTemp();
  bool VerifiedTemp(const std::wstring& tempPath);
  // The finished temporary file's digest as GetFileMd5Hex: the followed one when it matches
  // Md5, else one of the whole file.
  int FinishedTempMd5(const std::wstring& tempPath, std::wstring& md5);
  void Succeed(std::int64_t delta, bool instant);
  void RefuseName();
  void RefuseLocalFolder();
  void PublishState(const TaskElementRecord& element);
  void SetDisplayName(const std::wstring& path, const std::wstring& finalPath, bool always);

  std::wstring existingMd5_;  // of the file found under the final name
  std::unique_ptr<FileMd5Stream> tempDigest_;  // followed digest of the temporary file
  std::uint64_t digestRewinds_ = 0;            // the transfer's rewinds when tempDigest_ began
};
