/*
 * Replaces the account session and the page opener with in-memory versions: a test sets the public
 * fields to choose the answers, runs the unit, then reads from the same objects what it did. Lock
 * settings written by the unit land in login, so the next CurrentLogin returns them.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Account/IAccountSession.h"
#include "Account/IPageOpener.h"
#include "Account/NoteClientRequest.h"

// The signed-in session as the account unit sees it, with what the unit asked of it.
class FakeAccountSession : public IAccountSession {
 public:
  AccountInfo CurrentLogin() override { return login; }
  bool LockSettingsLoaded() override { return lockLoaded; }
  void SetLockSettings(const std::wstring& lockPsw, int hotKey, int safeSet) override {
    login.LOCK_PSW = lockPsw;
    login.LOCK_HOTKEY = hotKey;
    login.SAFE_SET = safeSet;
  }
  std::wstring Token() override { return token; }
  std::wstring AccountType(const std::wstring& account) override { return account.empty() ? L"" : L"10"; }
  ILoginT* AccountStore() override { return store; }
  void RecordDataPoint(const std::wstring& code, const std::wstring& value) override {
    dataPoints.emplace_back(code, value);
  }
  // Takes ownership; a later request replaces and frees the earlier one.
  void StartNoteClient(std::unique_ptr<NoteClientRequest> request) override { noteClient = std::move(request); }

  AccountInfo login;
  bool lockLoaded = true;
  std::wstring token = L"tok-1";
  // Borrowed, never freed here; null stands for a session without a store.
  ILoginT* store = nullptr;
  std::vector<std::pair<std::wstring, std::wstring>> dataPoints;
  std::unique_ptr<NoteClientRequest> noteClient;
};

// Records the addresses it is asked to open.
class RecordingOpener : public IPageOpener {
 public:
  void Open(const std::wstring& url) override { opened.push_back(url); }
  std::vector<std::wstring> opened;
};
