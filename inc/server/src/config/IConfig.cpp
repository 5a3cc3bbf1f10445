/*
 * Keeps one process-wide settings record filled from the ini file and passes single values
 * straight to and from that file. A refill copies the current record, lets ReadConfigRecord
 * overwrite the copy, then Apply carries the differences into the shared one. Single reads and
 * writes bypass the record, so a value written through SetConfigValue or UpLoadConfig does not
 * reach an already filled record until it is read again. Server configurations arrive as XML and
 * are written item by item through a mapping section of the same file. The lock guards updates of
 * the record and the directory; the user type and the filled flag are atomics.
 */
#include "server/src/config/IConfig.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "plat/CriticalSection.h"
#include "plat/Folders.h"
#include "plat/Ini.h"
#include "plat/Text.h"
#include "plat/XmlCursor.h"
#include "server/src/config/ConfigKeys.h"
#include "server/src/config/ServerConfigMap.h"

namespace {

constexpr wchar_t kFileName[] = L"sdkconfig.ini";
constexpr wchar_t kMatchSection[] = L"ServerConfigMatchConfig";

// A record whose texts never need to grow: updates in place cannot free what a reader
// without the lock is reading.
tagConfigParam ReservedRecord() {
  tagConfigParam record;
  // AssignText stores at most 254 characters, so with 255 reserved its assign stays within the
  // buffer.
  for (ConfigTextMember member : ConfigTextMembers()) (record.*member).reserve(kConfigTextMax + 1);
  // Leaves by move or in place, which keeps the reserved buffers; a copied string need not keep
  // the capacity.
  return record;
}

plat::CriticalSection m_csLock;
tagConfigParam m_config = ReservedRecord();
std::atomic<int> m_isInit{0};
std::atomic<int> m_nUserType{-1};
std::wstring m_strConfigDir;  // under m_csLock

// Leaked on purpose, as ProgramDir's own text: settings are read until the process ends.
const std::wstring& ProgramFolder() {
  static const std::wstring& folder = *new std::wstring(plat::FromUtf8(plat::ProgramDir()) + L"/");
  return folder;
}

std::wstring GetConfigFileName() {
  // Refill gets here while its thread already holds the lock, so this relies on m_csLock being
  // re-enterable.
  plat::CritGuard hold(m_csLock);
  return (m_strConfigDir.empty() ? ProgramFolder() : m_strConfigDir) + kFileName;
}

constexpr std::size_t kValueMax = 1023;  // the longest value any setting is read with

// At most `capacity` (up to kValueMax) characters of a value of the configuration file;
// fallback when the key is missing. Settings are read per request: the value goes through a
// buffer on the stack, not one made and cleared on the heap for every read.
std::wstring ReadValue(const wchar_t* section, const wchar_t* key, std::size_t capacity,
                       const wchar_t* fallback = L"") {
  std::array<wchar_t, kValueMax + 1> buffer;
  // One more for the terminating null: a capacity of 258 gives a size of 259, and one above 1023
  // gives 1024, the whole buffer.
  const std::size_t size = std::min(capacity, kValueMax) + 1;
  plat::DWORD length = plat::GetPrivateProfileStringW(section, key, fallback, buffer.data(),
                                                       static_cast<plat::DWORD>(size), GetConfigFileName().c_str());
  return std::wstring(buffer.data(), length);
}

bool IsPlainFileName(const std::wstring& name) {
  return name != L"." && name != L".." && name.find_first_of(L"/\\") == std::wstring::npos;
}

void AssignText(std::wstring& member, const std::wstring& value) {
  std::wstring_view cut = std::wstring_view(value).substr(0, kConfigTextMax);
  // Compares with the cut text, not the full value: a 300-character value whose first 254
  // characters are already stored causes no write.
  if (member != cut) member.assign(cut);
}

void AssignInt(int& member, int value) {
  std::atomic_ref<int> shared(member);
  if (shared.load() != value) shared.store(value);
}

// Under m_csLock.
void Apply(const tagConfigParam& fresh) {
  for (ConfigTextMember member : ConfigTextMembers()) AssignText(m_config.*member, fresh.*member);
  for (ConfigIntMember member : ConfigIntMembers()) AssignInt(m_config.*member, fresh.*member);
  // Set last, so the unlocked check in GetConfigParam sees 1 only after the members are filled.
  m_isInit = 1;
}

// Under m_csLock.
void Refill() {
  // Starts from the current record because ReadConfigRecord leaves three members untouched for a
  // user type other than 0 or 1; a blank record would make Apply erase them.
  tagConfigParam fresh = m_config;
  ReadConfigRecord(GetConfigFileName(), m_nUserType, fresh);
  Apply(fresh);
}

int UpLoadPairConfig(const std::wstring& item, const std::wstring& value) {
  std::optional<ConfigPlace> place = ParseConfigPlace(ReadValue(kMatchSection, item.c_str(), 258));
  // An item without a usable mapping counts as failed, which turns the result of the whole
  // <serverinfo> to 0.
  if (!place) return 0;
  std::wstring cut = CutAtSeparator(value, ReadValue(kMatchSection, L"SplitString", 127));
  return CIConfig::UpLoadConfig(place->section, place->key, cut, place->file);
}

// Every child of the root's <serverinfo>, in document order; 0 once one failed.
int UpLoadServerInfo(plat::XmlCursor& doc) {
  int result = 1;
  if (!doc.FindChildElem(L"serverinfo")) return result;
  doc.IntoElem();
  while (doc.FindChildElem()) {
    // A failure is only noted; the items after it are still written.
    if (!UpLoadPairConfig(doc.GetChildTagName(), doc.GetChildData())) result = 0;
  }
  // Back to the root level, where the caller goes on to look for <srvInfoVer>.
  doc.OutOfElem();
  return result;
}

}  // namespace

tagConfigParam* CIConfig::GetConfigParam() {
  if (m_isInit.load() == 0) {
    plat::CritGuard hold(m_csLock);
    // Checked again under the lock, so a thread that waited for another's fill does not repeat it.
    if (m_isInit.load() == 0) Refill();
  }
  return &m_config;
}

void CIConfig::InitConfigParam(const tagConfigParam* param) {
  plat::CritGuard hold(m_csLock);
  if (param == nullptr) {
    Refill();
  } else {
    Apply(*param);
  }
}

void CIConfig::SetConfigDir(const std::wstring& dir) {
  plat::CritGuard hold(m_csLock);
  m_strConfigDir = dir;
}

std::wstring CIConfig::GetConfigDir() { return ProgramFolder(); }

void CIConfig::SetUserType(int userType) { m_nUserType = userType; }

int CIConfig::GetUserType() { return m_nUserType; }

std::wstring CIConfig::GetConfigValue(const std::wstring& key, const std::wstring& section,
                                      const std::wstring& fallback) {
  return ReadValue(section.c_str(), key.c_str(), kValueMax, fallback.c_str());
}

void CIConfig::SetConfigValue(const std::wstring& value, const std::wstring& key,
                              const std::wstring& section) {
  plat::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), GetConfigFileName().c_str());
}

int CIConfig::UpLoadConfig(const std::wstring& section, const std::wstring& key,
                           const std::wstring& value, const std::wstring& fileName) {
  if (!fileName.empty() && !IsPlainFileName(fileName)) return 0;
  const std::wstring file = fileName.empty() ? GetConfigFileName() : ProgramFolder() + fileName;
  return plat::WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()) ? 1 : 0;
}

int CIConfig::UpLoadConfigFromServer(const std::wstring& xml) {
  plat::XmlCursor doc;
  if (!doc.SetDoc(xml) || !doc.FindElem()) return 0;
  int result = UpLoadServerInfo(doc);
  // Restarts the child search, so <srvInfoVer> is also found when it stands before <serverinfo>.
  doc.ResetChildPos();
  if (doc.FindChildElem(L"srvInfoVer")) {
    result = UpLoadConfig(L"ServerConfigVersion", L"srvInfoVer", doc.GetChildData(), L"");
  }
  return result;
}

std::wstring CIConfig::GetConfigOfServerVer() { return ReadValue(kMatchSection, L"ServerConfigVersion", 258); }

std::wstring CIConfig::CheckHeadString(const std::wstring& address) {
  return SchemeFor(address, ReadValue(kMatchSection, L"UsingHttpHeadPort", 127),
                   ReadValue(kMatchSection, L"UsingHttpsHeadPort", 127));
}
