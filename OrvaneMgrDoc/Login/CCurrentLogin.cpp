/*
 * Keeps one account record that several sign-in steps fill together. MakeCurrent merges only the
 * fields its caller knows, so the typed password and the ids from the later answer end up side by
 * side. The getters return copies made under the lock, which later changes don't touch.
 */
#include "Login/CCurrentLogin.h"

namespace {

void CopyText(std::wstring& to, const std::wstring& from) {
  // Empty means not given, so a text once set can't be cleared through MakeCurrent.
  if (!from.empty()) to = from;
}

void CopyFlag(int& to, int from) {
  if (from != -1) to = from;
}

}  // namespace

void CCurrentLogin::MakeCurrent(const AccountInfo& record) {
  std::lock_guard hold(m_lock);
  CopyText(m_info.ACCOUNT, record.ACCOUNT);
  CopyText(m_info.USERNAME, record.USERNAME);
  CopyText(m_info.PASS_ID, record.PASS_ID);
  CopyText(m_info.UNIFIED_ID, record.UNIFIED_ID);
  CopyText(m_info.PHONE_NO, record.PHONE_NO);
  CopyText(m_info.PASSWORD, record.PASSWORD);
  CopyFlag(m_info.REM_PSW, record.REM_PSW);
  CopyFlag(m_info.AUTO_LOGIN, record.AUTO_LOGIN);
}

void CCurrentLogin::SetLock(const std::wstring& lockPsw, int hotKey, int safeSet) {
  std::lock_guard hold(m_lock);
  // Unlike the merge above, an empty lock password does replace the old one here.
  m_info.LOCK_PSW = lockPsw;
  m_info.LOCK_HOTKEY = hotKey;
  m_info.SAFE_SET = safeSet;
}

AccountInfo CCurrentLogin::Get() const {
  std::lock_guard hold(m_lock);
  return m_info;
}

std::wstring CCurrentLogin::Account() const {
  std::lock_guard hold(m_lock);
  return m_info.ACCOUNT;
}

std::wstring CCurrentLogin::UserName() const {
  std::lock_guard hold(m_lock);
  return m_info.USERNAME;
}

std::wstring CCurrentLogin::Password() const {
  std::lock_guard hold(m_lock);
  return m_info.PASSWORD;
}

std::wstring CCurrentLogin::PassId() const {
  std::lock_guard hold(m_lock);
  return m_info.PASS_ID;
}
