#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Transport/Records/ITransportHost.h"
#include "Transport/Records/TaskRecords.h"
#include "server/src/transfer/UploadAndDownloadRecords.h"

namespace plat {
class Event;
}

class CTransportItem;
class ITransferService;
struct tagTaskInfo;

// One element of a running task item carried out once or several times: the base of the
// upload, download and incremental-upload tasks. The manager makes it, calls Init and hands
// it to the worker pool (file kinds) or runs it in place (folder kinds); the runner calls
// InitRunState, PrepareRun, Run, QueryProcess every 200 ms until Finished, and after the
// last run CommitTaskElement, then frees the task.
//
// Threads: the runner's thread owns the task. The interface and event threads call Pause
// and Cancel and copy the element (CopyElement) while it runs; the flags are atomics and
// the runner writes Element only while holding ElementLock.
class CTransportTask {
 public:
  CTransportTask(ITransportHost& host, ITransferService& service);
  virtual ~CTransportTask() = default;
  CTransportTask(const CTransportTask&) = delete;
  CTransportTask& operator=(const CTransportTask&) = delete;

  // Checks before a run; false ends the element without a transfer (done when Succeeded
  // was set, else failed for good).
  virtual bool PrepareRun() { return true; }
  // Starts the transfer without waiting for its end. Finds Paused or Cancelled set: sets
  // Finished and returns; otherwise clears Finished and Succeeded before it starts.
  virtual bool Run() = 0;
  virtual bool Cancel();
  virtual bool Pause();
  virtual bool CanStop() { return true; }
  // Polled while a run is active: reads the transfer, updates Element, the speed and the
  // flags, and saves progress.
  virtual void QueryProcess() {}
  // What the runner's wait between two polls also ends on: the end of the transfer under
  // way (Request's finished event) while it has not come; null otherwise. Runner's thread.
  virtual plat::Event* PendingTransferEnd();
  virtual void InitRunState();
  // Writes the element row, folds ProgressDelta into the item and publishes the state.
  virtual void SaveProgress(int /*unused*/) {}
  // After the last run, with the element's final state set: the row, the state and the
  // item's commit.
  virtual void CommitTaskElement() {}

  // Copies the element, sets the kind and its failure text, and reads MaxTrytimes from the
  // program folder's config.ini (section TMGR; 0 when missing). The task holds item (may be
  // null) until the commit that finished it let it go, or until the task is freed: a pause
  // or delete that drops the manager's hold never frees an item a task still commits to.
  void Init(const TaskElementRecord& element, std::shared_ptr<CTransportItem> item);
  // Resamples Speed and SpeedText from BytesSinceSample when 2 s have passed since the
  // last sample.
  void UpdateSpeed();
  std::wstring GetFullPath() const;
  // Asks the service to drop the element's upload task, not waiting for the answer; false
  // when the element has no TaskId.
  bool DeleteUploadTask();
  // The service's record of the element's upload task, on the calling thread; the
  // service's result code.
  int QueryTaskInfo(std::vector<tagUploadTaskInfo>& result);
  // The file kinds' last transfer position: what the service had of the file at the last
  // poll or start.
  std::int64_t LastPosition() const { return lastPosition_; }

  // A copy of Element taken under ElementLock; any thread.
  TaskElementRecord CopyElement() const;
  // Element.State under ElementLock.
  void SetElementState(int state);
  int ElementState() const;

  int JobIndex = 0;
  TaskElementRecord Element;
  int Kind = 6;  // TaskKind
  CTransportItem* Item = nullptr;  // the held item (see Init)
  std::atomic<bool> Finished{false};
  std::atomic<bool> Succeeded{false};
  std::atomic<bool> Paused{false};
  std::atomic<bool> Cancelled{false};
  std::atomic<bool> StopRequested{false};
  tagTaskInfo* Request = nullptr;  // the transfer in progress; the kind owns it
  std::int64_t BytesSinceSample = 0;
  std::int64_t LastSampleTime = 0;
  double Speed = 0;
  std::wstring SpeedText = L"0B/S";
  std::int64_t ProgressDelta = 0;
  // Set for the fold of a poll that found the upload ended well: the commit that follows on
  // the runner's thread writes the element's and the item's rows and publishes the element's
  // state, so that fold does none of it (WriteElementRow, CTransportItem::UpdateProgress, the
  // kinds' SaveProgress); it still folds.
  bool CommitFollows = false;
  int MaxTrytimes = 0;
  // Held by the runner while it writes Element; never while calling out.
  mutable std::mutex ElementLock;

 protected:
  // The start of Run: a task already paused or cancelled is finished at once (false);
  // otherwise the last run's outcome is cleared (true). A pause that arrives meanwhile stays.
  bool BeginRun();
  // Stops Request and hands it to the host, which frees it once the service has finished
  // with it (later, when that takes more than 5 s). Request is null afterwards.
  void ReleaseRequest();
  // Reads Request's position and folds the bytes past the last transfer position into the
  // speed, the element and, through SaveProgress, the item; the position never moves back.
  void FoldTransferProgress();
  // The service holds the content already: the element is done, its whole size counted as
  // sent at once.
  void EndAsInstantUpload();
  // Writes a copy of Element into its row of user.db (not while CommitFollows); false when
  // that failed.
  bool WriteElementRow();
  // Sets FailDescription (unless text is null), Finished, and clears Succeeded.
  void Fail(const wchar_t* text);
  // Sets FailDescription and TryTimes to MaxTrytimes, so that the job gives up at once.
  void FailForGood(const wchar_t* text);
  // The run failed for want of the service: FailDescription says so (kNoAnswerText);
  // another run may mend it.
  void FailWithoutAnswer();
  // The service no longer took the sign-in: FailDescription says so (kSignInRefusedText)
  // and the job gives up at once, since another run with the same sign-in is refused too.
  void FailForSignIn();
  // A service call failed with result: the element says why where the result tells (no
  // service reached, the sign-in refused, an answer past the size limit); other results
  // leave the text as it is.
  void FailForService(int result);

  // The upload kinds' shared steps (CTransportTaskUpload.cpp); function and path name the
  // caller in the log.
  //
  // A local file that cannot be read, by its check (LocalFileError of
  // Transfer/LocalFileProbe.h): held by another program (denied or in use), a path longer
  // than the system takes (which no retry mends), or gone. Logged; the run fails.
  void RefuseLocalFile(int check, const wchar_t* function, const std::wstring& path);
  // The file's MD5 on this thread, which a stop request ends; a failure (logged unless
  // stopped) sets Finished.
  bool DigestLocalFile(const std::wstring& path, const wchar_t* function, std::wstring& md5);
  // The service refused the announcement with result: the refusals another run cannot mend
  // fail for good with their text, every refusal ends the run.
  void RefuseUploadRequest(int result, const wchar_t* function, const std::wstring& path);
  enum class HeldUpload { kEnded, kStartAgain, kResume };
  // The resume's look at the service's task of the element. kResume: held is what the
  // service holds and the rest goes to the task's address. kEnded: the run ended here
  // (a failed query or no record fails; the whole file held without an address is done).
  // kStartAgain: the task is forgotten (no address, or with boundHeld a count outside the
  // file) and the caller starts afresh. emptyLevel: the log level of a missing record.
  HeldUpload ReadHeldUpload(const wchar_t* function, const std::wstring& path, bool boundHeld, int emptyLevel,
                            std::int64_t& held);
  // The element and item (ItemT: CTransportItem) take held as what is sent so far.
  template <class ItemT>
  void TakeHeldBytes(ItemT* item, std::int64_t held) {
    if (item != nullptr) {
      const std::int64_t counted = Element.TaskIndex == 1 ? item->Record().CompletedSize : Element.CompletedSize;
      item->AdjustCompleted(held - counted);
    }
    std::lock_guard<std::mutex> hold(ElementLock);
    Element.CompletedSize = held;
  }
  // A poll of the running upload, Request and the item (itemDeleted: its state) being
  // there: ends the run on a pause or a delete (false); otherwise folds the transfer's
  // progress and gives the record's flags read before it (true).
  bool PollUploadTransfer(bool itemDeleted, const wchar_t* function, const std::wstring& path, unsigned& flags);
  // A transfer that ended with a failure bit in flags may still have reached the service
  // whole: the service's task says so. Finished is set; wholeLevel is the log level of that
  // success.
  void EndFailedUpload(unsigned flags, const wchar_t* function, const std::wstring& path, int wholeLevel);

  std::int64_t lastPosition_ = 0;

  // The commit of the last run into item (the running item, Item). Holding the item's
  // commit section: the element's EndTime (a done element's failure text cleared and, for a
  // file, its CompletedSize made its whole size), the kind's own steps (beforeCommit()), the
  // item's commit (which writes the element's final row with the item's, in one
  // transaction), publish(element copy). Then, when that finished the item, lets it go (a
  // paused element's too, with releasePaused) and clears Item; true then. ItemT is the
  // item's class, which this unit does not know.
  template <class ItemT, class BeforeCommit, class Publish>
  bool CommitToItem(ItemT& item, bool releasePaused, BeforeCommit beforeCommit, Publish publish) {
    {
      std::lock_guard<std::recursive_mutex> commit(item.CommitSection());
      StampEnd();
      beforeCommit();
      item.CommitTaskItem(this);
      publish(CopyElement());
      if (!item.Finished()) return false;
    }
    ReleaseFinishedItem(releasePaused);
    return true;
  }

  ITransportHost& host_;
  ITransferService& service_;

 private:
  std::shared_ptr<CTransportItem> itemHold_;  // keeps Item alive; runner's thread

  // The upload poll finding a pause or a delete (state: the element's, itemDeleted: the
  // item's): a transfer that ended before the pause counts as done, a delete also drops
  // the service's task. True when the run ended here.
  bool EndUploadOnPauseOrCancel(int state, bool itemDeleted, const wchar_t* function, const std::wstring& path);
  void StampEnd();
  void ReleaseFinishedItem(bool releasePaused);
};
