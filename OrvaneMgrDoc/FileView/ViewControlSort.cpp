/*
 * Keeps two sort states, one for files and one for share links, and chooses between them by the
 * painter in use. A new choice is stored in the matching state, requested from the cache and
 * marked on the list painter's column. Only the file sort is written to the user's settings, and
 * LoadSort brings it back from there.
 */
#include <string>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "FileView/CViewControl.h"
#include "Settings/CSettingFile.h"

namespace {

constexpr wchar_t kSortTypeKey[] = L"SortType";
constexpr wchar_t kSortStateKey[] = L"SortState";

int ParseInt(const std::wstring& text, int fallback) {
  // std::stoi throws on text that is empty, not numeric or too large, which gives fallback; "12x"
  // still gives 12.
  try {
    return std::stoi(text);
  } catch (...) {
    return fallback;
  }
}

}  // namespace

bool CViewControl::ShowsLinks() { return GetPainter() == &linkPainter_; }

ViewSortState CViewControl::GetSort() const { return GetPainter() == &linkPainter_ ? linkSort_ : fileSort_; }

void CViewControl::SetSort(int key, int descending, int direction, int extra) {
  RememberSelection(std::wstring());
  const ViewSortState sort{key, descending, direction, extra};
  if (ShowsLinks()) {
    linkSort_ = sort;
  } else {
    fileSort_ = sort;
    SaveSort(key, descending);
  }
  RequestListSort(sort);
  ShowSortColumn(sort);
}

void CViewControl::ShowSortColumn(const ViewSortState& sort) { SetSortColumn(&listPainter_, sort.key, sort.direction); }

void CViewControl::RequestListSort(const ViewSortState& sort) {
  if (sort.key > kMaxListSortKey) return;
  cache_.FolderGetter().SetSortRequest(sort.key, sort.descending != 0 ? 1 : 0);
}

void CViewControl::SaveSort(int key, int descending) {
  if (settings_ == nullptr) return;
  // A location sort is saved as key 0 with state 0, since a plain folder has no such column to
  // sort by.
  const bool location = key == kLocationSortKey;
  settings_->WriteUserSetting(kSortTypeKey, std::to_wstring(location ? 0 : key), CSettingFile::kSection);
  settings_->WriteUserSetting(kSortStateKey, descending != 0 && !location ? L"1" : L"0", CSettingFile::kSection);
}

void CViewControl::LoadSort() {
  std::wstring type = L"0";
  std::wstring state;
  if (settings_ != nullptr) {
    settings_->ReadUserSetting(kSortTypeKey, CSettingFile::kSection, L"0", type);
    settings_->ReadUserSetting(kSortStateKey, CSettingFile::kSection, L"", state);
  }
  fileSort_.key = ParseInt(type, 0);
  // A stored "1" gives descending 1 and direction 2; other text gives descending 0 and direction
  // 1.
  fileSort_.descending = ParseInt(state, 0) == 1 ? 1 : 0;
  fileSort_.direction = fileSort_.descending != 0 ? 2 : 1;
  ShowSortColumn(fileSort_);
  RequestListSort(fileSort_);
}

void CViewControl::ResetLocationSort() {
  const ViewSortState current = GetSort();
  if (current.key != kLocationSortKey) return;
  SetSort(0, current.descending, current.direction, current.extra);
}
