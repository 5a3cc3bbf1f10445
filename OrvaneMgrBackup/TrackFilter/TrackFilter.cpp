/*
 * Decides which files the backup leaves out, from name rules kept in four process-wide lists.
 * InitFileFilter writes the defaults to the store and loads the lists back from it; IsFilterFile
 * checks one name against them. UserFilterCallBack applies that check to a tracker record and
 * first turns a rename between a left-out and a kept name into a creation or deletion. Names are
 * lower-cased before they are compared.
 */
#include "TrackFilter/TrackFilter.h"

#include <sys/stat.h>

#include <mutex>

#include "Log/Log.h"
#include "Services/COrvaneMgrBackupApp.h"
#include "plat/Text.h"

namespace {

constexpr const wchar_t* kFront = L"FILE_FILTER_FRONT";
constexpr const wchar_t* kWhole = L"FILE_FILTER";
constexpr const wchar_t* kLast = L"FILE_FILTER_LAST";
constexpr const wchar_t* kSyncUpload = L"SYNC_UPLOAD_FILTER";
constexpr const wchar_t* kDownloadTemp = L".~$vrx_tmp";

struct FilterLists {
  std::mutex lock;
  std::vector<std::wstring> front;
  std::vector<std::wstring> whole;
  std::vector<std::wstring> last;
  std::vector<std::wstring> syncUpload;  // stored, consulted by no rule
};

FilterLists& Lists() {
  static FilterLists lists;
  return lists;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& ch : text) {
    if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
  }
  return text;
}

std::wstring LastComponent(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// An item that cannot be examined, such as one already deleted, counts as no folder, so a vanished
// desktop.ini is still filtered.
bool IsFolder(const std::wstring& path) {
  struct stat info {};
  return stat(plat::ToUtf8(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry's last occurrence in name starts where name ends with it.
bool EndsWithEntry(const std::wstring& name, const std::wstring& entry) {
  // The size test keeps the subtraction below from wrapping.
  if (entry.empty() || entry.size() > name.size()) return false;
  return name.rfind(entry) == name.size() - entry.size();
}

// The rules of the lists (all but desktop.ini), under the lock.
bool ListedLocked(FilterLists& lists, const std::wstring& path, const std::wstring& name) {
  constexpr const wchar_t* kFunction = L"TrackFilter::IsFilterFile";
  for (std::wstring& entry : lists.whole) {
    // Lowered in place because entries like "Thumbs.db" are stored in mixed case while name is
    // already lower. Entries of the other two lists are compared as stored, so they must be
    // written in lower case.
    entry = Lower(entry);
    if (name == entry) {
      MGR_LOG(CLog::kInfo, kFunction, L"整个过滤: %s", path);
      return true;
    }
  }
  for (const std::wstring& entry : lists.front) {
    // An entry here is a set of characters, not a prefix: "~$" leaves out "~a.doc" as well as
    // "$a.doc".
    if (!entry.empty() && !name.empty() && entry.find(name[0]) != std::wstring::npos) {
      MGR_LOG(CLog::kInfo, kFunction, L"前面过滤: %s", entry);
      return true;
    }
  }
  for (const std::wstring& entry : lists.last) {
    if (EndsWithEntry(name, entry)) {
      MGR_LOG(CLog::kInfo, kFunction, L"后面过滤: %s", entry);
      return true;
    }
  }
  return false;
}

// A rename across the filter's boundary becomes a creation or a deletion; true when the
// record was rewritten.
bool RewriteCrossingRename(TrackChangeRecord& record) {
  const bool folder = record.Type == DCHG_RNAME;
  const bool oldOut = TrackFilter::IsFilterFile(Lower(record.OldName));
  const bool newOut = TrackFilter::IsFilterFile(Lower(record.NewName));
  if (oldOut == newOut) return false;
  // Example: "a.tmp" renamed to "a.doc" becomes a creation of "a.doc", with the old name and
  // parent cleared; the reverse becomes a deletion of "a.doc".
  if (oldOut) {
    record.Type = folder ? DCHG_NEW : FCHG_NEW;
    record.Parent.clear();
    record.OldName.clear();
  } else {
    record.Type = folder ? DCHG_DEL : FCHG_DEL;
    record.NewParent.clear();
    record.NewName.clear();
  }
  return true;
}

}  // namespace

bool FilterAssistor(std::vector<std::wstring>& list, const std::wstring& text) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(L',', at);
    if (comma == std::wstring::npos) {
      // at never passes the end of text, so substr cannot throw. "a,,b," yields "a", "b" and an
      // empty last item.
      list.push_back(text.substr(at));
      return true;
    }
    if (comma != at) list.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
}

void InitFileFilter(COrvaneMgrBackupApp* app) {
  FilterLists& lists = Lists();
  // Held through the writes and the reload, so a concurrent check sees the old lists or the new
  // ones, never a mixture.
  std::lock_guard<std::mutex> hold(lists.lock);
  if (app == nullptr || app->Database() == nullptr) return;
  const std::pair<const wchar_t*, const wchar_t*> defaults[] = {
      {kFront, L"~$"},
      {kWhole, L"desktop.ini,Thumbs.db"},
      {kLast, L"~mp,_mp,$$$,bak,.%%%,.@@@,.$$$,.___,.tmp,.~tmp,.lnk,.url,.~$vrx_tmp"},
      {kSyncUpload, L".jpg,rar,zip"}};
  // Replaces stored values on each call, so an edited list in T_CONFIG lasts only until the next
  // one.
  for (const auto& [name, value] : defaults) app->SetConfig(name, value);
  // Must stay in the order of defaults: the loop pairs the two by index.
  std::vector<std::wstring>* targets[] = {&lists.front, &lists.whole, &lists.last, &lists.syncUpload};
  for (std::size_t i = 0; i < std::size(defaults); ++i) {
    targets[i]->clear();
    std::wstring value;
    app->GetConfig(defaults[i].first, value);
    // A value that could not be read arrives empty and adds one empty item, which the front and
    // last rules skip.
    FilterAssistor(*targets[i], value);
  }
}

bool TrackFilter::IsFilterFile(const std::wstring& path) {
  const std::wstring name = Lower(LastComponent(path));
  // Tested before the lock is taken, so the file system look-up does not hold up other threads.
  if (name.ends_with(L"desktop.ini") && !IsFolder(path)) return true;
  FilterLists& lists = Lists();
  std::lock_guard<std::mutex> hold(lists.lock);
  return ListedLocked(lists, path, name);
}

int TrackFilter::UserFilterCallBack(TrackChangeRecord* record) {
  if (record == nullptr) return 0;
  const std::wstring name = Lower(record->OldName);
  // 10 is the length of kDownloadTemp. The first occurrence must also be the ending one.
  const bool fromDownload = name.ends_with(kDownloadTemp) && name.find(kDownloadTemp) == name.size() - 10;
  // A finished download, "x.doc.~$vrx_tmp" to "x.doc", must not be rewritten as a creation; it
  // falls through to the check of its old name.
  if (!fromDownload && (record->Type == FCHG_RNAME || record->Type == DCHG_RNAME) && RewriteCrossingRename(*record)) {
    return 0;
  }
  int result = record->OldName.empty() ? 0 : IsFilterFile(record->OldName);
  if (result == 0 && !record->NewName.empty()) result = IsFilterFile(record->NewName);
  return result;
}
