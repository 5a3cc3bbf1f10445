#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "Transport/TransportIncUploadTask/CTransportIncUploadTask.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "support/TempHome.h"

// TMPDIR points into a fresh folder while the object lives.
class ScopedTmpDir {
 public:
  explicit ScopedTmpDir(const std::string& path);
  ~ScopedTmpDir();

 private:
  std::string previous_;
  bool hadPrevious_ = false;
};

// An incremental-upload task whose local file may be made to look changed between two
// looks at it.
class ProbedIncUploadTask : public CTransportIncUploadTask {
 public:
  using CTransportIncUploadTask::CTransportIncUploadTask;
  // Delta attempts that find the file changed when their body is written.
  int changesAhead = 0;

 protected:
  FileStamp LocalFileStamp(const std::wstring& path) override;

 private:
  bool afterDelta_ = false;  // looks alternate: before a delta, after its body
};

// One incremental-upload element of a running item over the fake manager and service, its
// local file in a temporary folder, and the cloud copy the fake service summarises.
class IncUploadTaskTest : public ::testing::Test {
 protected:
  IncUploadTaskTest();
  ~IncUploadTaskTest() override;

  // The fake service as new: no answers, no calls.
  void ResetService();
  // Ends a transfer the fake service was given and never ended, as a stopped one ends.
  void EndOpenTransfer();

  std::string Local(const std::string& name) const { return dir_.File("local/" + name); }
  // The private folder's files.
  std::vector<std::string> TempFiles() const;

  // The element for local file "doc.bin" with content, as the item creation makes it.
  TaskElementRecord Element(const std::string& content);
  // A task for element in its own running item (null item: without one).
  ProbedIncUploadTask& Start(const TaskElementRecord& element, bool withItem = true);
  // The announcement's answer for the cloud copy cloud: its summary with blocks of chunk
  // bytes written where the task asked.
  void AnswerSummary(const std::string& cloud, int chunk = 4096);
  tagSyncUlDlRsp Record(const std::string& cloud, int chunk = 4096) const;
  // The service ends an upload with flags after position bytes.
  void AnswerUpload(plat::DWORD flags, std::uint64_t position);

  support::TempDir dir_;
  ScopedTmpDir tmp_{dir_.File("tmp")};
  FakeTransportHost host_;
  FakeTransferService service_;
  std::shared_ptr<CTransportItem> item_;
  std::unique_ptr<ProbedIncUploadTask> task_;
};
