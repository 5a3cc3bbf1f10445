/*
 * Plays a transfer from a script and notes its steps in a journal that outlives the task. Run
 * either ends the transfer at once or leaves that to QueryProcess; both go through EndTransfer,
 * which picks the outcome. Tests wait for commits and read copies taken under the journal's lock.
 */
#include "ScriptedTask.h"

#include <algorithm>
#include <chrono>

void TaskJournal::Add(const std::wstring& step, std::uint64_t tick) {
  std::lock_guard<std::mutex> hold(lock_);
  lines_.push_back(step + L" " + std::to_wstring(tick));
}

void TaskJournal::AddCommit(const Commit& commit) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    commits_.push_back(commit);
  }
  changed_.notify_all();
}

void TaskJournal::AddDestroyed() {
  std::lock_guard<std::mutex> hold(lock_);
  ++destroyed_;
}

std::vector<std::wstring> TaskJournal::Lines() {
  std::lock_guard<std::mutex> hold(lock_);
  return lines_;
}

std::vector<std::uint64_t> TaskJournal::Ticks(const std::wstring& step) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::uint64_t> ticks;
  for (const std::wstring& line : lines_) {
    // The space keeps "Run" from matching a longer step name. SaveProgress lines hold the state
    // before the tick, so ask for "SaveProgress 2", or the state is parsed as the tick.
    if (line.compare(0, step.size() + 1, step + L" ") == 0) ticks.push_back(std::stoull(line.substr(step.size() + 1)));
  }
  return ticks;
}

std::vector<TaskJournal::Commit> TaskJournal::Commits() {
  std::lock_guard<std::mutex> hold(lock_);
  return commits_;
}

int TaskJournal::Destroyed() {
  std::lock_guard<std::mutex> hold(lock_);
  return destroyed_;
}

bool TaskJournal::AwaitCommits(std::size_t count) {
  std::unique_lock<std::mutex> hold(lock_);
  return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return commits_.size() >= count; });
}

ScriptedTask::ScriptedTask(ITransportHost& host, ITransferService& service, std::shared_ptr<TaskJournal> journal,
                           Script script)
    : CTransportTask(host, service), journal_(std::move(journal)), script_(std::move(script)) {}

ScriptedTask::~ScriptedTask() {
  if (onDestroy) onDestroy();
  journal_->AddDestroyed();
}

void ScriptedTask::Note(const std::wstring& step) { journal_->Add(step, host_.Clock().TickCount64()); }

void ScriptedTask::InitRunState() {
  Note(L"InitRunState");
  CTransportTask::InitRunState();
}

bool ScriptedTask::PrepareRun() {
  Note(L"PrepareRun");
  if (onPrepare) onPrepare(*this);
  if (!script_.prepareResult) Succeeded = script_.succeedWhenUnprepared;
  return script_.prepareResult;
}

bool ScriptedTask::Run() {
  Note(L"Run");
  // A run stopped before its transfer leaves runs_ alone, so it uses up no entry of runSucceeds.
  if (Paused || Cancelled) {
    Finished = true;
    return true;
  }
  Finished = false;
  Succeeded = false;
  ++runs_;
  polls_ = 0;
  Note(L"Transfer");
  if (script_.pollsToFinish == 0 && !script_.endsOnSignal) EndTransfer();
  return true;
}

void ScriptedTask::QueryProcess() {
  Note(L"QueryProcess");
  // Polls count only without endsOnSignal; with pollsToFinish 3 the third one ends the transfer.
  const bool ended = script_.endsOnSignal ? transferEnd.IsSet() : ++polls_ >= script_.pollsToFinish;
  if (StopRequested || ended) EndTransfer();
}

plat::Event* ScriptedTask::PendingTransferEnd() {
  return script_.endsOnSignal && !transferEnd.IsSet() ? &transferEnd : nullptr;
}

void ScriptedTask::EndTransfer() {
  const std::vector<bool>& outcomes = script_.runSucceeds;
  // runs_ counts from 1, so with outcomes given a transfer must have started first. For {false,
  // true}, run 1 reads index 0 and fails; run 2 and later ones read index 1.
  const bool succeeds = outcomes.empty() || outcomes[std::min<std::size_t>(runs_, outcomes.size()) - 1];
  Succeeded = succeeds && !StopRequested;
  if (onTransferEnd) onTransferEnd(*this);
  Finished = true;
}

void ScriptedTask::SaveProgress(int /*unused*/) { Note(L"SaveProgress " + std::to_wstring(CopyElement().State)); }

void ScriptedTask::CommitTaskElement() {
  const TaskElementRecord element = CopyElement();
  // Noted before the commit is added, so a thread woken by AwaitCommits already finds this line.
  Note(L"Commit");
  journal_->AddCommit({JobIndex, element.State, element.TryTimes, host_.Clock().TickCount64()});
}
