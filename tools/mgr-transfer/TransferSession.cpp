/*
 * Builds the transfer engine for one signed-in account and carries requests to it. The calls build
 * on each other: SignIn gives the account, OpenStore its database, and Start takes the queue's
 * lock, reads a snapshot of the stored items, wires the engine and waits until the snapshot's
 * items are back. Queue then hands over a request and follows it through the creator relay to a
 * listed item. Failures add a line to err_ and come back as a code. Stop acts once and also runs
 * from the destructor.
 */
#include "TransferSession.h"

#include <cwchar>
#include <memory>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/Transfer/CUpDownloadSetter.h"
#include "CloudDisk.h"
#include "CmdManager/TaskEvent.h"
#include "Database/CIniDB.h"
#include "Protect/ProtectPassword.h"
#include "PollUntil.h"
#include "QueueSnapshot.h"
#include "Transport/FTLPool/FTLPool.h"
#include "Transport/TaskDispatch/CTaskDispatch.h"
#include "Transport/TransportManager/CTransportEngine.h"
#include "Transport/TransportTask/CSdkTransferService.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kRestoreWaitMs = 30000;
constexpr char kQueueLockPrefix[] = "mgr-transfer-queue-";

// The flat API's service calls for the session's account instead of the log-in object's.
class AccountTransferService final : public CSdkTransferService {
 public:
  // The account is copied in, so the service does not depend on the log-in object.
  explicit AccountTransferService(std::wstring account) : account_(std::move(account)) {}
  std::wstring CurrentAccount() override { return account_; }

 private:
  const std::wstring account_;
};

// The service's present record of file id in the account's folder, as the catalogue
// lists it; null when the listing failed or holds no such file.
std::unique_ptr<CacheFile> ListedFile(const std::wstring& account, const std::wstring& folderId,
                                      const std::wstring& id) {
  std::vector<CloudEntry> entries;
  if (CloudDisk(account).List(folderId, &entries) != 0) return nullptr;
  for (const CloudEntry& entry : entries) {
    // Entries are matched by id among files only; a folder with the same id is passed over.
    if (entry.folder || entry.id != id) continue;
    auto file = std::make_unique<CacheFile>();
    file->Id = entry.id;
    file->Name = entry.name;
    file->ContentSize = std::wcstod(entry.size.c_str(), nullptr);
    file->Digest = entry.digest;
    return file;
  }
  return nullptr;
}

// The cloud seams of the session's own account; the share module's folders are not there.
void AddCloudSeams(TransportManagerSeams& seams, const std::wstring& account) {
  seams.cloudFileRecord = [account](const std::wstring& folderId, const std::wstring& id, bool shared) {
    return shared ? nullptr : ListedFile(account, folderId, id);
  };
  seams.deleteCloud = [account](const std::wstring& id, bool folder, bool shared) {
    CloudEntry entry;
    entry.folder = folder;
    entry.id = id;
    return !shared && CloudDisk(account).Remove(entry) == 0;
  };
}

}  // namespace

TransferSession::TransferSession(plat::Clock& clock) : clock_(clock) {}

// The members end in reverse order: the engine before what it runs on, the flat API last.
TransferSession::~TransferSession() { Stop(); }

CTransportManager& TransferSession::Manager() { return engine_->Manager(); }

// Hands the code back so that a caller can report and return in one statement; lines add up in
// err_ over several failures.
int TransferSession::Fail(const std::string& what, int code) {
  err_ += "mgr-transfer: " + what + " failed with result " + std::to_string(code) + "\n";
  return code;
}

int TransferSession::SignIn(const std::string& account, const std::string& password) {
  if (int rc = login_.Run({account, password}); rc != 0) {
    err_ += login_.Err();
    return rc;
  }
  signedIn_ = true;
  return 0;
}

int TransferSession::TakeQueue() {
  const std::string name = kQueueLockPrefix + plat::ToUtf8(Account());
  // A mutex opened by an earlier attempt is kept, so trying again after kQueueInUse only repeats
  // TryLock.
  if (!queueLock_.IsOpen()) queueLock_.Create(name, false);
  if (!queueLock_.IsOpen()) return Fail("the queue's lock", kQueueInUse);
  if (!queueLock_.TryLock()) {
    err_ += "mgr-transfer: the queue of " + plat::ToUtf8(Account()) + " is in use by another process\n";
    return kQueueInUse;
  }
  return 0;
}

int TransferSession::OpenStore() {
  if (!signedIn_) return Fail("opening user.db", kNotSignedIn);
  // Lets Start follow an earlier OpenStore without opening the database twice.
  if (userStore_ != nullptr) return 0;
  stores_ = std::make_unique<CIniDB>(plat::DataDir(), &OpenOlderProtectedPassword);
  if (!stores_->Init(Account()) || stores_->UserDB() == nullptr) return Fail("opening user.db", kStoreFailed);
  // Set only after a successful open, so a call after a failure builds a new CIniDB instead of
  // taking the early return.
  userStore_ = stores_->UserDB();
  return 0;
}

int TransferSession::Start(Mode mode) {
  if (!signedIn_) return Fail("start", kNotSignedIn);
  if (engine_) return Fail("a second start", kEngineFailed);
  // The lock comes before the store and the snapshot, so that no other session works the queue
  // between the reading and the restore.
  if (int rc = TakeQueue()) return rc;
  if (int rc = OpenStore()) return rc;
  QueueSnapshot snapshot;
  // Must come before Manager().Init(): the restore marks waiting and running items paused, and
  // after that the interrupted ones could not be told from those the user had paused.
  if (!QueueSnapshot::Read(*userStore_, &snapshot)) return Fail("reading user.db", kStoreFailed);

  TransportManagerSeams seams;
  // This seam and the state stores hand out plain pointers to what the session owns; they stay
  // valid because engine_ is declared after those members and so is destroyed before them.
  seams.userStore = [store = userStore_] { return store; };
  ownStates_ = std::make_unique<CUpDownloadSetter>(clock_);
  shareStates_ = std::make_unique<CUpDownloadSetter>(clock_);
  seams.ownStore = ownStates_.get();
  seams.shareStore = [store = shareStates_.get()] { return store; };
  seams.currentAccount = [account = Account()] { return account; };
  AddCloudSeams(seams, Account());
  seams.creator = &creator_;
  service_ = std::make_unique<AccountTransferService>(Account());
  pool_ = std::make_unique<FTLPool>(clock_);
  engine_ = std::make_unique<CTransportEngine>(std::move(seams), *pool_, *service_, clock_);
  // The relay goes into the seams before there is a manager, so its target can be set only now,
  // and it has to be set before Init starts the engine.
  creator_.SetTarget(&Manager());
  // Without a pop the dispatch thread never takes an item.
  if (mode == Mode::Queue) engine_->Queue().Stop();
  // After a failure here engine_ stays set, so a further Start on this session is refused.
  if (!Manager().Init()) return Fail("the engine's start", kEngineFailed);
  return AwaitRestore(snapshot);
}

int TransferSession::AwaitRestore(const QueueSnapshot& snapshot) {
  const std::uint64_t start = clock_.TickCount64();
  // One budget covers both loops: when the first items took 12000 ms, the next wait gets 18000.
  // Once it is spent the answer is 0, as the unsigned difference would otherwise wrap to a huge
  // wait.
  const auto left = [&] {
    const std::uint64_t spent = clock_.TickCount64() - start;
    return static_cast<plat::DWORD>(spent >= kRestoreWaitMs ? 0 : kRestoreWaitMs - spent);
  };
  for (int id : snapshot.restored) {
    if (!PollUntil(clock_, [&] { return Manager().IsTaskItemExist(id); }, left())) {
      return Fail("the restore of item " + std::to_string(id), kTimedOut);
    }
  }
  // An item enters the table just before the paused queue.
  for (int id : snapshot.interrupted) {
    // A resume can be refused at first although the item already exists, hence the polling instead
    // of a single call.
    if (!PollUntil(clock_, [&] { return engine_->Queue().ResumeTaskItem(id, false); }, left())) {
      return Fail("the resume of item " + std::to_string(id), kTimedOut);
    }
  }
  return 0;
}

bool TransferSession::FindItem(int taskItemId, TaskItemRecord* item) {
  if (!engine_) return false;
  // Finished items are kept in a list apart from this table, so a miss here is followed by a
  // search there.
  if (Manager().GetTaskItemInfo(taskItemId, *item)) return true;
  for (const TaskItemRecord& finished : Manager().FinishedItems()) {
    if (finished.TaskItemId != taskItemId) continue;
    *item = finished;
    return true;
  }
  return false;
}

int TransferSession::Queue(std::unique_ptr<TaskEvent> event, int* taskItemId, plat::DWORD ms) {
  if (!engine_ || stopped_) return Fail("queueing", kEngineFailed);
  // Read before the request is handed over, so that a creator that is done at once still counts as
  // a change from this value.
  const std::uint64_t before = creator_.Handled();
  const bool taken = Manager().AddTask(std::move(event));
  Manager().SignalTaskEvent();
  if (!taken) return Fail("queueing", kRefused);
  bool made = false;
  if (!creator_.AwaitHandled(clock_, before, ms, &made)) return Fail("queueing", kTimedOut);
  if (!made) return Fail("queueing", kRefused);
  // The last id is this request's own because the session is used from one thread and a request
  // makes one item.
  const int id = Manager().LastTaskItemId();
  TaskItemRecord item;
  // The listing gets a full ms of its own, counted from here and not from the hand-over.
  if (!PollUntil(clock_, [&] { return FindItem(id, &item) && item.State != TASK_STATE_ANALYSING; }, ms)) {
    return Fail("the listing of item " + std::to_string(id), kTimedOut);
  }
  *taskItemId = id;
  return 0;
}

bool TransferSession::Stop(plat::DWORD ms) {
  if (!engine_ || stopped_) return true;
  // Set before the engine is stopped, so the destructor does not stop it again even when a part
  // missed its limit; later calls answer true.
  stopped_ = true;
  return engine_->Stop(ms);
}
