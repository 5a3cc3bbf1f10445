#pragma once

#include <memory>
#include <string>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "CmdManager/TaskEvent.h"
#include "Database/CUserDB.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/Records/TaskRecords.h"
#include "Transport/TransportManager/CTransportEngine.h"
#include "Transport/TransportTask/CSdkTransferService.h"

// The transfer engine as a process without the file-manager window runs it: the real
// dispatch queue, worker pool and tasks over the flat API, a user.db in the given folder and
// state stores of its own, for one signed-in account. Requests go in through the manager's
// intake, as the file views hand them over.
class EngineSide {
 public:
  EngineSide(const std::string& folder, std::wstring account);
  ~EngineSide();  // stops the engine
  EngineSide(const EngineSide&) = delete;
  EngineSide& operator=(const EngineSide&) = delete;

  bool Start();
  // Uploads a local file or folder into the cloud folder and waits until its item ended;
  // true when it finished.
  bool Upload(const std::wstring& localPath, bool folder, const std::wstring& cloudFolderId);
  // Downloads one cloud file into the local folder and waits until its item ended.
  bool Download(const TaskEventEntry& file, const std::wstring& localFolder);
  // The last finished item, as the window's finished list holds it.
  TaskItemRecord LastFinished();

 private:
  class Service : public CSdkTransferService {
   public:
    explicit Service(std::wstring account) : account_(std::move(account)) {}
    std::wstring CurrentAccount() override { return account_; }

   private:
    std::wstring account_;
  };

  bool RunToEnd(std::unique_ptr<TaskEvent> event);

  std::wstring account_;
  CUserDB user_;
  bool userOpen_ = false;
  CUpDownloadSetter ownStore_;
  CUpDownloadSetter shareStore_;
  FTLPool pool_;
  Service service_;
  std::unique_ptr<CTransportEngine> engine_;
};
