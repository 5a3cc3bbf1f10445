#pragma once

#include <algorithm>
#include <vector>

#include "AutoBackupTask/CAutoBackupTask.h"

// A task whose runs end as a script says, one entry a run (the last one again when the
// script ran out), for the tests of the run cycle and of the folder items.
class ScriptedTask : public CAutoBackupTask {
 public:
  enum class End {
    kSuccess,         // done within Run
    kFailure,         // failed within Run
    kFailForGood,     // failed, no retry
    kOnThirdPoll,     // done at the third QueryProcess
    kPauseAfterData,  // the data arrived, then a pause came
    kPaused,
    kCancelled,
    kNever,  // runs until paused or cancelled
  };

  ScriptedTask(COrvaneMgrBackupApp& app, IBackupProcessor* processor, const tagBackupTask& task,
               std::vector<End> script)
      : CAutoBackupTask(app, processor, task), script_(std::move(script)) {}

  bool PrepareRun() override { return prepare; }
  bool Run() override {
    if (!BeginRun()) return true;
    end_ = script_.empty() ? End::kSuccess : script_[std::min<std::size_t>(runs, script_.size() - 1)];
    ++runs;
    polls_ = 0;
    switch (end_) {
      case End::kSuccess:
        m_bSuccess = true;
        m_bFinished = true;
        break;
      case End::kFailure:
        Fail(L"scripted failure");
        break;
      case End::kFailForGood:
        FailForGood(L"scripted for good");
        break;
      case End::kPauseAfterData:
        m_bSuccess = true;
        Pause();
        m_bFinished = true;
        break;
      case End::kPaused:
        Pause();
        m_bFinished = true;
        break;
      case End::kCancelled:
        Cancel();
        m_bFinished = true;
        break;
      case End::kOnThirdPoll:
      case End::kNever:
        break;
    }
    return true;
  }
  void QueryProcess() override {
    ++queries;
    if (end_ == End::kOnThirdPoll && ++polls_ == 3) {
      m_bSuccess = true;
      m_bFinished = true;
    }
    if (end_ == End::kNever && m_bStop) m_bFinished = true;
  }
  void UpdateProgress(bool save) override { saves += save ? 1 : 0; }
  void Commit() override { ++commits; }

  bool prepare = true;
  int runs = 0;
  int queries = 0;
  int saves = 0;
  int commits = 0;

 private:
  std::vector<End> script_;
  End end_ = End::kSuccess;
  int polls_ = 0;
};
