#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Transport/TransportTask/CTransportTask.h"
#include "plat/Clock.h"
#include "plat/Event.h"

// What scripted tasks did, kept apart from the tasks since their runner frees them. Lines
// are "<step> <tick>" with the clock's tick; any thread.
class TaskJournal {
 public:
  struct Commit {
    int jobIndex;
    int state;
    int tryTimes;
    std::uint64_t tick;
  };

  void Add(const std::wstring& step, std::uint64_t tick);
  void AddCommit(const Commit& commit);
  void AddDestroyed();

  std::vector<std::wstring> Lines();
  // The ticks of the lines of one step, in order.
  std::vector<std::uint64_t> Ticks(const std::wstring& step);
  std::vector<Commit> Commits();
  int Destroyed();
  // Until count commits were made; false after 10 s of real time.
  bool AwaitCommits(std::size_t count);

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::wstring> lines_;
  std::vector<Commit> commits_;
  int destroyed_ = 0;
};

// A transfer task that plays a script instead of moving data. Run keeps the contract of the
// kinds: it ends at once when Paused or Cancelled is set and otherwise clears Finished and
// Succeeded before its "Transfer" starts. The transfer ends in Run when pollsToFinish is 0,
// else at that poll (or at the first poll after transferEnd was set), and at any poll after a
// stop request.
class ScriptedTask : public CTransportTask {
 public:
  struct Script {
    bool prepareResult = true;
    bool succeedWhenUnprepared = false;  // Succeeded as PrepareRun answers false
    std::vector<bool> runSucceeds;       // per run, the last one repeating; empty: succeed
    int pollsToFinish = 0;
    bool endsOnSignal = false;  // instead: ends at the first poll after transferEnd was set
  };

  ScriptedTask(ITransportHost& host, ITransferService& service, std::shared_ptr<TaskJournal> journal,
               Script script);
  ~ScriptedTask() override;

  bool PrepareRun() override;
  bool Run() override;
  void QueryProcess() override;
  plat::Event* PendingTransferEnd() override;
  void InitRunState() override;
  void SaveProgress(int unused) override;
  void CommitTaskElement() override;

  // Called at the start of PrepareRun, and as the transfer ends (before Finished is set).
  std::function<void(ScriptedTask&)> onPrepare;
  std::function<void(ScriptedTask&)> onTransferEnd;
  // Called as the task is freed, on its runner's thread.
  std::function<void()> onDestroy;
  // The end of the transfer, with endsOnSignal; any thread.
  plat::Event transferEnd{plat::Event::Mode::Manual};

 private:
  void Note(const std::wstring& step);
  void EndTransfer();

  std::shared_ptr<TaskJournal> journal_;
  Script script_;
  int runs_ = 0;
  int polls_ = 0;
};
