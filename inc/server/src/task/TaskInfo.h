#pragma once

#include <memory>
#include <string>

#include "plat/CriticalSection.h"
#include "plat/Event.h"
#include "plat/Export.h"
#include "plat/File.h"
#include "plat/WinTypes.h"

// State flags of a transfer task; several may be set together.
enum TaskStateFlag : plat::DWORD {
  STATUS_DOWNLOAD = 0x0001,      // with STATUS_SUCC or STATUS_ERROR: the outcome of a download
  STATUS_UPLOAD = 0x0002,        // with another outcome bit: the outcome of an upload
  STATUS_STOP = 0x0004,          // the owner stopped the transfer
  STATUS_SUCC = 0x0008,
  STATUS_ERROR = 0x0010,         // no finished event, not sent, or an unexpected fault
  STATUS_FILE_CHANGED = 0x0020,  // the local file's size differs from the recorded total
  STATUS_DISK_FULL = 0x0040,
  STATUS_NO_ANSWER = 0x0080,     // with STATUS_FAILED: the service was not reached, or fell away or silent
  STATUS_SIGNIN_REFUSED = 0x0100,  // with STATUS_FAILED: the service no longer takes the session's token
  STATUS_FAILED = 0x8000,
};

// The service's result for a request whose session token it no longer takes.
inline constexpr int kSignInRefusedCode = 9101;
// The HTTP status of a data request refused for its credentials.
inline constexpr int kSignInRefusedStatus = 401;

// Kinds of transfer (tagTaskInfo::m_nKind and the engine's kind argument).
enum TransferKind : int { TASK_KIND_DOWNLOAD = 2, TASK_KIND_UPLOAD = 8 };

// The progress block, read and written only between LockProgress and UnlockProgress.
struct tagTaskProgress {
  plat::UINT64 nTotalSize = 0;  // 0: not yet known
  plat::UINT64 nDoneSize = 0;   // bytes written or read; also where a transfer resumes
  plat::UINT64 nCurPos = 0;     // the position the HTTP client last reported
  double dRate = 0;             // bytes per second, as the HTTP client last reported
  // Times a download went back to the file's start because the reply was the whole file
  // (nDoneSize then went back to 0): bytes read from the file before it may have changed.
  plat::UINT64 nRewinds = 0;
};

using TaskFinishCallback = void (*)(void* userData);

// One file transfer. The owner creates it on the heap, fills the public texts, hands it to
// an engine and deletes it once the finished event is set (WaitFinished true); engines never
// free it. The texts, priority, kind, flags and callback are written before the record is
// handed to an engine and only read afterwards.
//
// Locks, always taken in this order when nested: progress, state, file. SetState takes the
// file lock while it holds the state lock; nothing takes them the other way round.
struct ORVANE_EXPORT tagTaskInfo {
  // openForReading != 0: an existing file to upload (read, shared for reading); 0: a
  // download target, opened read-write and exclusive, created when missing, never cut here.
  // A file that does not open adds STATUS_FAILED. fileFlags are kept for the record only.
  tagTaskInfo(const std::wstring& localPath, plat::DWORD initialState, int openForReading,
              plat::DWORD fileFlags);
  ~tagTaskInfo();
  tagTaskInfo(const tagTaskInfo&) = delete;
  tagTaskInfo& operator=(const tagTaskInfo&) = delete;

  plat::DWORD GetState();
  // How the constructor's open of the file went: ERROR_SUCCESS, or the platform's error
  // code (ERROR_ACCESS_DENIED for a folder the user may not write in).
  plat::DWORD OpenError() const { return m_dwOpenError; }
  // Replaces the flags and, still under the state lock, closes the file: every state set
  // after construction is an outcome or a stop, and ends the record's use of the file.
  void SetState(plat::DWORD flags);
  // SetState(STATUS_STOP): a transfer in flight reads or writes no further block.
  void Stop();

  // true when the finished event is set within ms, or at once when the record has none.
  // The event is manual-reset and never reset here: a time-out only answers false.
  bool WaitFinished(plat::DWORD ms = 5000);
  void SignalFinished();
  bool HasFinishedEvent() const { return m_hFinished != nullptr; }

  // Ends the transfer: takes the callback and its user data, sets the state (closing the
  // file), signals the finished event and then calls the callback. The owner may free the
  // record as soon as it is signalled, so nothing of it is read after the signal.
  void Finish(plat::DWORD flags);
  // Signals the finished event, then calls the callback with its user data, both read
  // before the signal. The record must not be used after this call.
  void NotifyCallback();

  bool CloseFile();
  // The record's file, open or closed; it lives as long as the record. Read or write it
  // only while holding the file lock (m_csFile), after checking it is still open.
  plat::File* GetFile() { return &m_file; }

  void SetErrorText(const std::wstring& text);
  std::wstring GetErrorText();
  // Stores the text as the request body in the ANSI code page.
  void SetBody(const std::wstring& text);
  // Sets the bytes done, where the transfer starts, under the progress lock.
  void SetResumePos(plat::UINT64 position);

  tagTaskProgress* LockProgress();
  void UnlockProgress();
  bool IsCompressed() const { return m_bCompressed; }

  std::wstring m_strLead[6];  // [3]: the expected size in decimal, for the WinInet download
  std::wstring m_strLocalPath;
  std::wstring m_strUrl;
  std::wstring m_strHeader;  // extra request header lines, each ended by CR LF
  int m_nPriority = 0;
  std::string m_strBody;     // request body of a download, ANSI code page
  int m_nKind = 0;           // TransferKind, set by owners that start transfers by kind
  int m_bOpenForReading = 0;
  bool m_bCompressed = false;  // the upload body is sent gzip-compressed
  plat::DWORD m_dwFileFlags = 0;
  TaskFinishCallback m_pfnCallback = nullptr;
  void* m_pUserData = nullptr;

  plat::CriticalSection m_csProgress;
  plat::CriticalSection m_csState;
  plat::CriticalSection m_csFile;
  // Manual reset; null when it could not be made (STATUS_ERROR is then set).
  std::unique_ptr<plat::Event> m_hFinished;

 private:
  plat::DWORD m_dwState = 0;       // under m_csState
  plat::DWORD m_dwOpenError = 0;   // written by the constructor only
  std::wstring m_strReplyText;     // under m_csState
  tagTaskProgress m_progress;      // under m_csProgress
  plat::File m_file;               // opened and closed under m_csFile
};
