#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CreatorRelay.h"
#include "LoginTool.h"
#include "plat/Clock.h"
#include "plat/NamedMutex.h"

class CIniDB;
class CTransportEngine;
class CTransportManager;
class CUpDownloadSetter;
class CUserDB;
class FTLPool;
class ITransferService;
struct QueueSnapshot;
struct TaskEvent;
struct TaskItemRecord;

// The transfer engine of one signed-in account in a process without the file-manager
// window: the flat API set up and signed in as qs-login does, the account's user.db (its
// transfer queue) opened in the per-user data folder, the service calls, a worker pool and a
// CTransportEngine whose seams reach no catalogue cache and no window (the transfer states of
// the views go to stores of the session's own; the cloud's own folders are listed and their
// entries deleted through the flat API).
//
// One session per process, used from one thread. The account's queue is held by one
// session at a time across processes (a named mutex that a killed process lets go): Start
// answers kQueueInUse while another holds it. Results are 0 or a code (Err says why).
class TransferSession {
 public:
  static constexpr int kNotSignedIn = -201;
  static constexpr int kQueueInUse = 32;  // another process works the account's queue
  static constexpr int kStoreFailed = -202;
  static constexpr int kEngineFailed = -203;
  static constexpr int kRefused = -204;   // the engine refused the request
  static constexpr int kTimedOut = -205;  // the request's item did not come in time
  static constexpr plat::DWORD kStopWaitMs = 10000;

  enum class Mode {
    Queue,  // items are made, restored, paused, resumed and deleted; none is transferred
    Run,    // the waiting items are transferred as well
  };

  // The clock runs the engine and every wait of the session; it must outlive the session.
  explicit TransferSession(plat::Clock& clock = plat::SystemClock());
  ~TransferSession();  // Stop, then the flat API's shutdown
  TransferSession(const TransferSession&) = delete;
  TransferSession& operator=(const TransferSession&) = delete;

  // Signs in with the account server of sdkconfig.ini.
  int SignIn(const std::string& account, const std::string& password);
  // Opens the account's user.db without taking its queue, for reading it while another
  // process may work it; Start opens it too. After SignIn only.
  int OpenStore();
  // Takes the account's queue, opens its user.db and starts the engine in mode. The items
  // of user.db come back through the manager's start-up restore, which Start waits for, as
  // the last process left them: those that were waiting or running wait again, paused ones
  // stay paused, failed ones stay failed.
  int Start(Mode mode);
  // Stops the engine, each of its parts within ms; false when one did not end in time.
  // Final: the session does not start again.
  bool Stop(plat::DWORD ms = kStopWaitMs);

  // Hands a request to the engine and waits up to ms until its item is made and stored
  // (a folder download also listed); the item's id into *taskItemId. One item per request:
  // a request of one file or one folder. After Start only.
  int Queue(std::unique_ptr<TaskEvent> event, int* taskItemId, plat::DWORD ms);

  // The manager's record of an item, unfinished or finished; false when it has none.
  bool FindItem(int taskItemId, TaskItemRecord* item);

  // After Start only.
  CTransportEngine& Engine() { return *engine_; }
  CTransportManager& Manager();
  // After OpenStore or Start.
  CUserDB& UserStore() { return *userStore_; }

  // The account as the account server wrote it; empty before SignIn.
  const std::wstring& Account() const { return login_.Account(); }
  plat::Clock& Clock() { return clock_; }
  const std::string& Err() const { return err_; }

 private:
  int Fail(const std::string& what, int code);
  int TakeQueue();
  // Waits until the manager's restore brought back the items of the snapshot, then lets
  // the interrupted ones wait again.
  int AwaitRestore(const QueueSnapshot& snapshot);

  plat::Clock& clock_;
  // Made first and ended last: the flat API's set-up and shutdown. Its transfers have
  // ended with the engine, so the wait for the library's workers is short.
  static constexpr plat::DWORD kLibraryWorkerWaitMs = 1000;
  LoginTool login_{kLibraryWorkerWaitMs};
  bool signedIn_ = false;
  bool stopped_ = false;
  plat::NamedMutex queueLock_;
  std::unique_ptr<CIniDB> stores_;
  CUserDB* userStore_ = nullptr;  // owned by stores_
  std::unique_ptr<CUpDownloadSetter> ownStates_;
  std::unique_ptr<CUpDownloadSetter> shareStates_;
  std::unique_ptr<ITransferService> service_;
  CreatorRelay creator_;
  std::unique_ptr<FTLPool> pool_;
  std::unique_ptr<CTransportEngine> engine_;
  std::string err_;
};
