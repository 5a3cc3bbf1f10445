#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "Database/CUserDB.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/TransportManager/CTransportEngine.h"
#include "Transport/TransportTask/CSdkTransferService.h"
#include "sdk/SdkFixture.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

struct TaskEvent;

// The flat API of the service library for the fixture's signed-in disk account.
class FixtureAccountService : public CSdkTransferService {
 public:
  std::wstring CurrentAccount() override { return DiskTest::Account(); }
};

// A file or folder of the cloud disk as a listing shows it.
struct CloudEntry {
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  std::wstring digest;
  std::int64_t size = 0;
  bool folder = false;
};

// The whole transfer engine of a process without the window, against the emulator: the
// manager over its dispatch queue, a worker pool and tasks on the real service library,
// with a user.db of the test's own, state stores and the TMGR settings of the per-user
// config.ini. Requests go in as the file manager's commands hand them over; the test waits
// for their ends with bounded waits on the real clock.
class EngineFlowTest : public SdkTest {
 protected:
  static constexpr int kWaitMs = 60000;

  void SetUp() override;
  void TearDown() override;

  // Made and started on first use, so that a test sets the TMGR values first.
  CTransportEngine& Engine();
  CTransportManager& Manager() { return Engine().Manager(); }
  // Writes an integer of section TMGR of the per-user config.ini.
  static void SetTmgr(const wchar_t* key, int value);

  // The local work folder and files below it.
  std::string Local(const std::string& relative) const { return work_.File(relative); }
  void Write(const std::string& relative, const std::string& bytes) const;
  static std::string Pattern(std::size_t size, unsigned seed);

  // One request of one entry; the id of the item it made (0 when none came within the bound).
  int QueueUpload(const std::string& localPath, bool folder, const std::wstring& cloudFolder = Root());
  int QueueDownload(const CloudEntry& entry, const std::string& localFolder);
  // Hands one request to the manager as the commands do; the id of the item it made.
  int Queue(std::unique_ptr<TaskEvent> event);

  // Until condition holds (kWaitMs at most); its last answer.
  static bool Await(const std::function<bool()>& condition);
  // The item's state in user.db once it is one of states; -1 when it did not get there.
  int AwaitRowState(int taskItemId, std::initializer_list<int> states);
  // The item's record in the finished list; TaskItemId 0 when it did not finish done.
  TaskItemRecord AwaitDone(int taskItemId);
  // The item as the task item table holds it (TaskItemId 0 when not there).
  TaskItemRecord TableItem(int taskItemId);
  int RowState(int taskItemId);
  // The item's element rows, by TaskIndex.
  std::map<int, tagTaskElementInfo> ElementRows(int taskItemId);

  // The entry named name in the cloud folder; id empty when not there.
  static CloudEntry FindCloud(const std::wstring& folderId, const std::wstring& name);
  // The MD5 of every file below root by relative path, folders as "" (empty ones too).
  static std::map<std::string, std::wstring> TreeDigests(const std::string& root);
  static std::wstring Md5Of(const std::string& bytes);
  // The emulator's requests whose path starts with prefix, oldest first.
  static std::vector<support::JournalEntry> RequestsUnder(const std::string& prefix);
  static constexpr char kUploadData[] = "/lumoraApp/transfer/upload/";
  static constexpr char kDownloadData[] = "/lumoraApp/transfer/download/";

  support::TempDir work_;
  support::TempDir data_;
  CUserDB user_;
  CUpDownloadSetter ownStore_;
  CUpDownloadSetter shareStore_;
  FixtureAccountService service_;
  std::unique_ptr<FTLPool> pool_;
  std::unique_ptr<CTransportEngine> engine_;
};
