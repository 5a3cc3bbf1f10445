/*
 * Deletes large cached thumbnails once they are older than kKeepMinutes and remembers the younger
 * ones in an index file. Load scans the folders when there is no index and otherwise goes through
 * the index, then writes it anew; AddThumb records thumbnails in between. The entries and the file
 * have a lock each. Load takes the entries' lock while holding the file's, so no code may take
 * them the other way round.
 */
#include "ThumbCleaner/CThumbCleaner.h"

#include <unistd.h>

#include <utility>

#include "DocUtils/BaseTime2014.h"
#include "Log/Log.h"
#include "ThumbCleaner/ThumbFiles.h"
#include "ThumbCleaner/ThumbIndexFile.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

namespace {

std::mutex g_instanceLock;
std::unique_ptr<CThumbCleaner> g_instance;
std::wstring g_instanceAccount;

constexpr int kFileManagerMode = 3;

// A signed decimal number; a text that does not read is 0 (the base time).
std::int64_t ReadMinutes(const std::wstring& text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == L'-';
  if (negative) i = 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Stops before the value could overflow and keeps the digits read so far.
    if (value > (INT64_MAX - 9) / 10) break;
    value = value * 10 + (text[i] - L'0');
  }
  return negative ? -value : value;
}

// The account becomes one part of a path, so "..", or a name with a slash, would lead to a folder
// other than its own.
bool NamesAFolder(const std::wstring& account) {
  return !account.empty() && account != L"." && account != L".." && account.find(L'/') == std::wstring::npos &&
         account.find(L'\0') == std::wstring::npos;
}

std::vector<std::string> Utf8(const std::vector<std::wstring>& paths) {
  std::vector<std::string> out;
  for (const std::wstring& path : paths) out.push_back(plat::ToUtf8(path));
  return out;
}

}  // namespace

// The folder a must end in a slash, as the names are joined straight to it. Any mode but 0, 1 and
// 2 watches the four folders together under one index.
CThumbCleaner::Layout CThumbCleaner::LayoutFor(int mode, const std::wstring& a) {
  switch (mode) {
    case 0:
      return {a + L"我的文件夹/DocumentCleaner.xml", {a + L"我的文件夹"}};
    case 1:
      return {a + L"ShareCleaner.xml", {a + L"Share/MyFiles", a + L"MyShare/MyFiles"}};
    case 2:
      return {a + L"PubAcc/MyFiles/PublicCleaner.xml", {a + L"PubAcc/MyFiles"}};
    default:
      return {a + L"CacheCleaner.xml",
              {a + L"Share/MyFiles", a + L"MyShare/MyFiles", a + L"我的文件夹", a + L"PubAcc/MyFiles"}};
  }
}

// Holds one cleaner at a time. Asking for another account destroys the previous one, so a returned
// pointer lasts until then or until ReleaseInstance. A refused account leaves the present cleaner
// in place.
CThumbCleaner* CThumbCleaner::GetInstance(const std::wstring& account) {
  std::lock_guard hold(g_instanceLock);
  if (g_instance && g_instanceAccount == account) return g_instance.get();
  if (!NamesAFolder(account)) return nullptr;
  const std::wstring data = Untils::CreateUserDocDir();
  if (data.empty()) return nullptr;
  g_instance = std::make_unique<CThumbCleaner>(kFileManagerMode, data + L"/" + account + L"/", plat::ProcessClock());
  g_instanceAccount = account;
  return g_instance.get();
}

void CThumbCleaner::ReleaseInstance() {
  std::lock_guard hold(g_instanceLock);
  g_instance.reset();
}

CThumbCleaner::CThumbCleaner(int mode, const std::wstring& accountFolder, plat::Clock& clock)
    : layout_(LayoutFor(mode, accountFolder)), clock_(clock) {}

std::int64_t CThumbCleaner::NowMinutes() const {
  return (clock_.UnixTime() - GetBaseTime2014()) / 60;
}

ThumbEntries CThumbCleaner::Entries() const {
  std::lock_guard hold(entriesLock_);
  return entries_;
}

// An id already present keeps its entry, so one put in by AddThumb while Load runs isn't
// overwritten by an older line of the index.
bool CThumbCleaner::Record(const ThumbEntry& entry) {
  std::lock_guard hold(entriesLock_);
  return entries_.emplace(entry.id, entry).second;
}

void CThumbCleaner::Load() {
  const std::vector<std::string> roots = thumbfiles::CanonicalRoots(Utf8(layout_.folders));
  const std::string index = plat::ToUtf8(layout_.index);
  // Held to the end, so that an Append or Replace from AddThumb can't fall between reading the
  // index and writing it.
  std::lock_guard file(fileLock_);
  if (::access(index.c_str(), F_OK) != 0)
    Sweep(roots);
  else
    ReadIndex(roots);
  if (!thumbindex::Write(index, Entries()))
    MGR_LOG(CLog::kError, L"CThumbCleaner::Load", L"index not written: %s", layout_.index);
}

// Old large thumbnails go at once; young ones, and those that cannot be deleted, are
// recorded (the young with their modification time).
void CThumbCleaner::Sweep(const std::vector<std::string>& roots) {
  const std::int64_t now = NowMinutes();
  const std::int64_t nowSeconds = clock_.UnixTime();
  for (const std::string& root : roots) {
    thumbfiles::Walk(root, [&](const thumbfiles::Found& found) {
      // Small files are neither deleted nor recorded.
      if (found.size <= kSmallFile) return;
      const std::int64_t ageMinutes = (nowSeconds - found.modified) / 60;
      const bool old = ageMinutes > kKeepMinutes;
      if (old && thumbfiles::RemoveFound(found)) return;
      // At minute 10000, a file 30 minutes old is recorded as 9970. An old file that couldn't be
      // deleted gets the present time and so waits another full period.
      const std::int64_t recorded = old ? now : now - ageMinutes;
      Record({plat::FromUtf8(found.name), plat::FromUtf8(found.path), std::to_wstring(recorded)});
    });
  }
}

void CThumbCleaner::ReadIndex(const std::vector<std::string>& roots) {
  std::vector<ThumbEntry> entries;
  if (!thumbindex::Read(plat::ToUtf8(layout_.index), entries)) {
    MGR_LOG(CLog::kError, L"CThumbCleaner::Load", L"index not readable: %s", layout_.index);
    return;
  }
  for (const ThumbEntry& entry : entries) {
    if (KeepEntry(entry, roots))
      Record(entry);
    else
      Forget(entry);
  }
}

void CThumbCleaner::Forget(const ThumbEntry& entry) {
  std::lock_guard hold(entriesLock_);
  const auto found = entries_.find(entry.id);
  // The path is compared because AddThumb may have stored a new file under the same id, and that
  // entry has to stay.
  if (found != entries_.end() && found->second.path == entry.path) entries_.erase(found);
}

// Young entries stay; old ones go with their file, or stay when it cannot be deleted.
// An entry that names no thumbnail inside the watched folders is dropped untouched.
bool CThumbCleaner::KeepEntry(const ThumbEntry& entry, const std::vector<std::string>& roots) const {
  const std::int64_t age = NowMinutes() - ReadMinutes(entry.time);
  // A negative age, a time ahead of the clock, counts as young.
  if (age < 0 || age <= kKeepMinutes) return true;
  switch (thumbfiles::Remove(plat::ToUtf8(entry.path), roots)) {
    case thumbfiles::Removal::Failed:
      return true;
    case thumbfiles::Removal::Refused:
      MGR_LOG(CLog::kError, L"CThumbCleaner::Load", L"refused to delete %s", entry.path);
      return false;
    default:
      return false;
  }
}

void CThumbCleaner::AddThumb(const std::wstring& id, const std::wstring& path) {
  const ThumbEntry entry{id, path, std::to_wstring(NowMinutes())};
  bool added = false;
  {
    std::lock_guard hold(entriesLock_);
    auto [it, inserted] = entries_.emplace(id, entry);
    // A known id takes the new path and time, so its keeping period starts again.
    if (!inserted) it->second = entry;
    added = inserted;
  }
  const std::string index = plat::ToUtf8(layout_.index);
  // Taken after the entries' lock is released, since holding both in this order could deadlock
  // with Load.
  std::lock_guard file(fileLock_);
  // An id already in the entries has its line replaced, so that the index doesn't gain a second
  // one for it.
  if (added)
    thumbindex::Append(index, entry);
  else
    thumbindex::Replace(index, entry);
}
