/*
 * Keeps one record of proxy settings, moves it between an ini file and memory, and hands the
 * current description to an applier. Loading and changing follow one pattern: replace the record
 * under the lock, copy the current description out, release the lock, then call the applier.
 * Saving likewise copies under the lock and writes afterwards, so a slow file or applier does not
 * hold up readers. The applier pointer is atomic because it is read outside that lock.
 */
#include "Proxy/CProxySet.h"

#include <cstdint>
#include <utility>

#include "Log/Log.h"
#include "Untils/IniFile.h"
#include "Untils/Untils.h"
#include "plat/DataProtection.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kSection[] = L"PROXY_CONFIG";
constexpr int kHttp = 1;
constexpr int kSocks = 2;
constexpr int kBrowser = 3;

struct ProxyKeys {
  const wchar_t* proxy;
  const wchar_t* port;
  const wchar_t* user;
  const wchar_t* password;
};
constexpr ProxyKeys kHttpKeys{L"proxy-http", L"port-http", L"user-http", L"password-http"};
constexpr ProxyKeys kSocksKeys{L"proxy-sock", L"port-sock", L"user-sock", L"password-sock"};

std::wstring OpenPassword(const std::wstring& stored) {
  std::string plain;
  // A clear value returned here goes through ProtectedPassword at the next save, so an older file
  // changes over then.
  if (stored.empty() || plat::UnprotectText(plat::ToUtf8(stored), &plain) != plat::ERROR_SUCCESS) return stored;
  return plat::FromUtf8(plain);
}

// Empty stays empty; a password that cannot be protected is not written at all.
std::wstring ProtectedPassword(const std::wstring& plain) {
  std::string stored;
  // For an empty password the condition is met without calling ProtectText, and stored is still
  // empty.
  if (plain.empty() || plat::ProtectText(plat::ToUtf8(plain), &stored) == plat::ERROR_SUCCESS) {
    return plat::FromUtf8(stored);
  }
  MGR_LOG(CLog::kError, L"CProxySet::SaveCurSet", L"proxy password not protected, not written");
  return {};
}

ProxyInfo ReadProxy(const CIniFile& ini, const ProxyKeys& keys, int type) {
  ProxyInfo info;
  info.strProxy = ini.ReadString(kSection, keys.proxy);
  info.strPort = ini.ReadString(kSection, keys.port);
  info.strUser = ini.ReadString(kSection, keys.user);
  info.strPassword = OpenPassword(ini.ReadString(kSection, keys.password));
  info.nType = type;
  return info;
}

void WriteProxy(const CIniFile& ini, const ProxyKeys& keys, const ProxyInfo& info) {
  ini.WriteString(kSection, keys.proxy, info.strProxy);
  ini.WriteString(kSection, keys.port, info.strPort);
  ini.WriteString(kSection, keys.user, info.strUser);
  ini.WriteString(kSection, keys.password, ProtectedPassword(info.strPassword));
}

int ReadType(const CIniFile& ini) {
  const std::int64_t type = Untils::StringToInt64(ini.ReadString(kSection, L"type"));
  // The range is checked before narrowing: 4294967297 would otherwise wrap to 1 and select HTTP,
  // but gives 0 here.
  return type < INT32_MIN || type > INT32_MAX ? 0 : static_cast<int>(type);
}

std::wstring ProxyConfigPath() {
  std::wstring dir;
  Untils::GetUserDocDir(dir);
  return dir + L"/ProxyConfig.ini";
}

}  // namespace

CProxySet* CProxySet::GetInstance(IProxyApplier* applier) {
  // The static is initialised once, and concurrent first callers wait until the file is loaded.
  // The applier's SetProxy runs inside this initialisation, so it must not call GetInstance during
  // that first load.
  static CProxySet* const instance = [applier] {
    auto* made = new CProxySet(ProxyConfigPath(), applier);
    made->LoadConfig();
    return made;
  }();
  // Swaps the pointer only; the current type is not applied again through the new applier.
  if (applier != nullptr) instance->SetApplier(applier);
  return instance;
}

CProxySet::CProxySet(std::wstring file, IProxyApplier* applier) : file_(std::move(file)), applier_(applier) {}

void CProxySet::LoadConfig() {
  CIniFile ini;
  ini.SetPath(file_);
  tagProxyRecord loaded;
  loaded.nType = ReadType(ini);
  loaded.proxies[kHttp] = ReadProxy(ini, kHttpKeys, kHttp);
  loaded.proxies[kSocks] = ReadProxy(ini, kSocksKeys, kSocks);
  loaded.proxies[kBrowser].nType = kBrowser;
  ProxyInfo current;
  {
    // The file has been read by now, so other threads see either the old record or the complete
    // new one.
    std::lock_guard guard(lock_);
    settings_ = std::move(loaded);
    current = CurrentLocked();
  }
  Apply(current);
}

void CProxySet::SetProxyInfo(const tagProxyRecord& settings) {
  ProxyInfo current;
  {
    std::lock_guard guard(lock_);
    settings_ = settings;
    current = CurrentLocked();
  }
  Apply(current);
  // SaveCurSet takes the lock itself and the mutex is not recursive, so this call has to stay
  // outside the guarded block.
  SaveCurSet();
}

void CProxySet::GetCurProxy(ProxyInfo& out) {
  std::lock_guard guard(lock_);
  out = CurrentLocked();
}

void CProxySet::FillRecord(tagProxyRecord& out) const {
  std::lock_guard guard(lock_);
  out = settings_;
}

void CProxySet::SaveCurSet() {
  tagProxyRecord saved;
  {
    std::lock_guard guard(lock_);
    saved.nType = settings_.nType;
    // Indexing adds an empty description when a record passed to SetProxyInfo lacked the type; its
    // strings are then written empty.
    saved.proxies[kHttp] = settings_.proxies[kHttp];
    saved.proxies[kSocks] = settings_.proxies[kSocks];
  }
  MGR_LOG(CLog::kInfo, L"CProxySet::SaveCurSet", L"Config Info  Proxy type:%d ", saved.nType);
  CIniFile ini;
  ini.SetPath(file_);
  ini.WriteString(kSection, L"type", std::to_wstring(saved.nType));
  WriteProxy(ini, kHttpKeys, saved.proxies[kHttp]);
  WriteProxy(ini, kSocksKeys, saved.proxies[kSocks]);
}

// A type without a description gets an empty one of that type.
ProxyInfo CProxySet::CurrentLocked() {
  // The caller must hold lock_, as this may insert. An existing entry is left alone; a current
  // type of 7 without an entry gets an empty one with nType 7.
  const auto [entry, added] = settings_.proxies.try_emplace(settings_.nType);
  if (added) entry->second.nType = settings_.nType;
  return entry->second;
}

void CProxySet::Apply(const ProxyInfo& info) {
  // The pointer is loaded once, so a concurrent SetApplier cannot change it between the null test
  // and the call.
  if (IProxyApplier* applier = applier_.load()) applier->SetProxy(info);
}
