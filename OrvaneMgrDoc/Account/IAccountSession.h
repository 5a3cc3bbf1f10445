#pragma once

#include <memory>
#include <string>

#include "PlugInContract/LoginRecords.h"

class ILoginT;
struct NoteClientRequest;

// What the account requests, web pages and lock settings need of the signed-in session
// and the module's other units. Any thread.
class IAccountSession {
 public:
  virtual ~IAccountSession() = default;
  // A copy of the current log-in information (PASSWORD in its stored, protected form).
  virtual AccountInfo CurrentLogin() = 0;
  // Whether the current account's lock settings have been read from the account store.
  virtual bool LockSettingsLoaded() = 0;
  // Writes the lock fields of the current log-in information (LOCK_PSW in stored form).
  virtual void SetLockSettings(const std::wstring& lockPsw, int hotKey, int safeSet) = 0;
  // The service token of the domain "AAS"; empty when there is none.
  virtual std::wstring Token() = 0;
  // The routing type of an account for the verification requests.
  virtual std::wstring AccountType(const std::wstring& account) = 0;
  // The account store; null while it is not open. It lives as long as the process.
  virtual ILoginT* AccountStore() = 0;
  // Records a usage data point (code, value) for the current account.
  virtual void RecordDataPoint(const std::wstring& code, const std::wstring& value) = 0;
  // Hands the request to the note-client starter, which owns it from now on.
  virtual void StartNoteClient(std::unique_ptr<NoteClientRequest> request) = 0;
};
