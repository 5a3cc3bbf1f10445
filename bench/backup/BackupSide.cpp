/*
 * Drives one backup session inside this process: it signs in and starts serving, binds folders
 * through the same command path as typed commands, and polls the engine until a folder's outcome
 * is known.
 */
#include "BackupSide.h"

#include <chrono>
#include <thread>

#include "BackupCommands.h"
#include "Records/DirState.h"
#include "autoBackupEventProcesser/CautoBackupEventProcesser.h"
#include "plat/Text.h"

bool BackupSide::Start(const std::string& account, const std::string& password) {
  // The chain stops at the first step that returns non-zero, so the engine isn't started after a
  // failed sign-in.
  return session_.TakeFolders(account) == 0 && session_.SignIn(account, password) == 0 &&
         session_.Start(CBackupEngine::Mode::kServe) == 0;
}

bool BackupSide::Bind(const std::string& localPath, const std::string& cloudParentId) {
  std::string text;
  return ExecuteCommand(session_.Engine(), session_.Board(), {"bind", localPath, cloudParentId}, &text) == 0;
}

bool BackupSide::AwaitDone(const std::string& localPath, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  CautoBackupEventProcesser& processor = session_.Engine().Processor();
  const std::wstring path = plat::FromUtf8(localPath);
  while (std::chrono::steady_clock::now() < deadline) {
    session_.Board().TakeProgress();  // nobody shows them
    CautoBackupEventProcesser::DirView view;
    // A final state counts only while the processor is idle, so a finished folder keeps waiting as
    // long as other work remains.
    if (processor.ViewDir(path, view) && processor.Idle()) {
      if (view.state == DIR_STATE_DONE) return true;
      if (view.state == DIR_STATE_FAILURES) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}
