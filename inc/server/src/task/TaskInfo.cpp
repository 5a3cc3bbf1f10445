/*
 * Carries one file transfer from opening its file to announcing its outcome, with state, progress
 * and file each under a lock of their own. Finish records the outcome and announces it, while
 * NotifyCallback announces without touching the state. In both, signalling the event is the last
 * use of the record.
 */
#include "server/src/task/TaskInfo.h"

#include <new>

#include "text/CodePage.h"

tagTaskInfo::tagTaskInfo(const std::wstring& localPath, plat::DWORD initialState, int openForReading,
                         plat::DWORD fileFlags)
    : m_strLocalPath(localPath),
      m_bOpenForReading(openForReading),
      m_dwFileFlags(fileFlags),
      m_hFinished(new (std::nothrow) plat::Event(plat::Event::Mode::Manual, false)),
      m_dwState(initialState) {
  plat::DWORD opened =
      openForReading ? m_file.Open(localPath, plat::FileAccess::Read, plat::FileDisposition::OpenExisting)
                     : m_file.Open(localPath, plat::FileAccess::ReadWrite, plat::FileDisposition::OpenAlways,
                                   plat::FileShare::Exclusive);
  m_dwOpenError = opened;
  // The missing event takes precedence, and a failed open then shows only in OpenError. With the
  // event present, STATUS_DOWNLOAD and a failed open give 0x8001.
  if (!m_hFinished) {
    m_dwState |= STATUS_ERROR;
  } else if (opened != plat::ERROR_SUCCESS) {
    m_dwState |= STATUS_FAILED;
  }
}

tagTaskInfo::~tagTaskInfo() { CloseFile(); }

plat::DWORD tagTaskInfo::GetState() {
  plat::CritGuard hold(m_csState);
  return m_dwState;
}

void tagTaskInfo::SetState(plat::DWORD flags) {
  plat::CritGuard hold(m_csState);
  // Earlier flags are dropped, so a caller that wants to keep STATUS_DOWNLOAD passes it again with
  // the outcome.
  m_dwState = flags;
  // Closing before the state lock is released means that whoever reads the new flags finds the
  // file closed.
  CloseFile();
}

void tagTaskInfo::Stop() { SetState(STATUS_STOP); }

bool tagTaskInfo::WaitFinished(plat::DWORD ms) {
  if (!m_hFinished) return true;
  return m_hFinished->Wait(ms) == plat::WAIT_OBJECT_0;
}

void tagTaskInfo::SignalFinished() {
  if (m_hFinished) m_hFinished->Set();
}

void tagTaskInfo::Finish(plat::DWORD flags) {
  TaskFinishCallback callback = m_pfnCallback;
  void* userData = m_pUserData;
  SetState(flags);
  SignalFinished();
  // The record may already be freed here, so the callback must not reach it through userData.
  if (callback) callback(userData);
}

void tagTaskInfo::NotifyCallback() {
  TaskFinishCallback callback = m_pfnCallback;
  void* userData = m_pUserData;
  SignalFinished();
  if (callback) callback(userData);
}

bool tagTaskInfo::CloseFile() {
  // A block being read or written under this lock completes before the file closes.
  plat::CritGuard hold(m_csFile);
  m_file.Close();
  return true;
}

void tagTaskInfo::SetErrorText(const std::wstring& text) {
  plat::CritGuard hold(m_csState);
  m_strReplyText = text;
}

std::wstring tagTaskInfo::GetErrorText() {
  plat::CritGuard hold(m_csState);
  return m_strReplyText;
}

void tagTaskInfo::SetBody(const std::wstring& text) { m_strBody = WideToAnsi(text); }

void tagTaskInfo::SetResumePos(plat::UINT64 position) {
  plat::CritGuard hold(m_csProgress);
  m_progress.nDoneSize = position;
}

tagTaskProgress* tagTaskInfo::LockProgress() {
  // Returns with the lock held; every path of the caller must reach UnlockProgress, on the same
  // thread.
  m_csProgress.Enter();
  return &m_progress;
}

void tagTaskInfo::UnlockProgress() { m_csProgress.Leave(); }
