#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "FakeTransferService.h"
#include "FakeTransportHost.h"
#include "Transport/TransportItem/CTransportItem.h"
#include "Transport/TransportUploadTask/CTransportUploadTask.h"
#include "support/TempHome.h"

// Frees a task as the worker pool does, ending first a transfer the fake service left
// running, as the service library ends one its owner stopped.
struct FreeTask {
  void operator()(CTransportUploadTask* task) const;
};
using UploadTaskPtr = std::unique_ptr<CTransportUploadTask, FreeTask>;

// An upload task over the fake manager and service: local files in a temporary folder,
// the element's row in the fake's user.db, and, when asked, a running item of its own.
class UploadFixture : public ::testing::Test {
 protected:
  static constexpr int kItemId = 7;
  static constexpr const wchar_t* kParentId = L"1000PARENT";
  static constexpr const wchar_t* kVirtualId = L"VID_00112233445566778899AABBCCDDEEFF";

  UploadFixture();

  std::string Local(const std::string& name) const { return dir_.File("up/" + name); }
  std::wstring LocalW(const std::string& name) const;
  std::wstring Md5Of(const std::string& bytes) const;

  // A file element of item kItemId for a new local file holding content, into kParentId,
  // its row written.
  TaskElementRecord FileElement(const std::string& name, const std::string& content);
  // A folder element for a new local folder, its row written.
  TaskElementRecord FolderElement(const std::string& name);
  void InsertRow(const TaskElementRecord& e);
  tagTaskElementInfo Row(const TaskElementRecord& e);

  // The task bound to e without an item, MaxTrytimes as given.
  UploadTaskPtr Task(const TaskElementRecord& e, int maxTrytimes = 3);
  // The task bound to e running in an item that holds e alone.
  UploadTaskPtr TaskInItem(const TaskElementRecord& e, int maxTrytimes = 3);

  // The first stage's answer: content id "CID1", with the data to be sent or not.
  void AnswerAnnouncement(bool needUpload);
  // The transfer moves done bytes and then ends with flags (0: still running).
  void ServeUpload(std::uint64_t done, plat::DWORD flags);
  // The service's record of the element's task.
  void AnswerTaskQuery(const std::wstring& url, const std::wstring& pgs);
  // Section SDK of the program folder's sdkconfig.ini (the per-user copy).
  void WriteSdkConfig(const std::string& lines);

  support::TempDir dir_;
  FakeTransportHost host_;
  FakeTransferService service_;
  std::shared_ptr<CTransportItem> item_;
};
