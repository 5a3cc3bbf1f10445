/*
 * Stands in for the IPC window's host in tests: requests to show windows, apply a login or post
 * the lock are kept as text lines in call order, while web requests and consents go into lists of
 * their own. One mutex guards this state, so a test thread can read copies while another thread
 * posts.
 */
#include "FakeIpcHost.h"

#include <algorithm>
#include <cwctype>

std::vector<std::wstring> FakeIpcHost::Calls() {
  std::lock_guard<std::mutex> hold(lock_);
  return calls_;
}

std::vector<std::wstring> FakeIpcHost::Posted() {
  std::lock_guard<std::mutex> hold(lock_);
  return posted_;
}

void FakeIpcHost::SetLocked(bool on) {
  std::lock_guard<std::mutex> hold(lock_);
  locked = on;
}

// Takes the mutex itself, and std::mutex is not recursive, so a caller must not already hold it.
void FakeIpcHost::Record(const std::wstring& call) {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(call);
}

void FakeIpcHost::ShowLoginDialog(int showCommand) { Record(L"ShowLogin " + std::to_wstring(showCommand)); }

void FakeIpcHost::ShowMainWindow(int showCommand) { Record(L"ShowMain " + std::to_wstring(showCommand)); }

void FakeIpcHost::ApplyLoginParam(const WebLoginParam& param) {
  Record(L"Apply kind=" + std::to_wstring(param.kind) + L" account=" + param.account + L" token=" + param.token);
}

bool FakeIpcHost::IsUiLocked() {
  std::lock_guard<std::mutex> hold(lock_);
  return locked;
}

bool FakeIpcHost::IsOperatorPhoneNumber(const std::wstring& account) {
  return account.size() == 11 && account.rfind(L"13", 0) == 0 &&
         std::all_of(account.begin(), account.end(), [](wchar_t c) { return std::iswdigit(c); });
}

void FakeIpcHost::PostShowLockWindow() {
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(L"PostLock");
}

bool FakeIpcHost::PostWebRequest(std::unique_ptr<std::wstring> xml) {
  std::lock_guard<std::mutex> hold(lock_);
  // A refused request never shows up in Posted().
  if (postFails) return false;
  posted_.push_back(*xml);
  return true;
}

bool FakeIpcHost::PostWebConsent(std::shared_ptr<WebConsent> consent) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    consents_.push_back(std::move(consent));
  }
  // Set only after the consent is stored, so a woken waiter finds it.
  consentPosted_.Set();
  return true;
}

std::shared_ptr<WebConsent> FakeIpcHost::AwaitConsent() {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Taken entries stay in the list, so ConsentsPosted() still counts them.
      if (consentsTaken_ < consents_.size()) return consents_[consentsTaken_++];
    }
    // Null after 10 seconds without a signal.
    if (consentPosted_.Wait(10000) != plat::WAIT_OBJECT_0) return nullptr;
  }
}

std::size_t FakeIpcHost::ConsentsPosted() {
  std::lock_guard<std::mutex> hold(lock_);
  return consents_.size();
}
