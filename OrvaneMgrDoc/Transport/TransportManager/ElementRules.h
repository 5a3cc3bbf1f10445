#pragma once

#include <map>
#include <string>

#include "Transport/Records/TaskRecords.h"

// The failure texts that end an element for good: a retry never takes it again.
inline constexpr const wchar_t* kFileTooLargeText = L"文件超过4G限制";
inline constexpr const wchar_t* kFolderTooDeepText = L"目录层级超过20层限制";

inline bool IsFinalFailure(const std::wstring& text) { return text == kFileTooLargeText || text == kFolderTooDeepText; }

// Calls visit for each folder record above element in folders (keyed by FolderKey()),
// nearest first. A record whose own path does not lie above its key ends the walk.
template <class Visit>
void ForAncestors(std::map<std::wstring, TaskElementRecord>& folders, const TaskElementRecord& element, Visit visit) {
  std::wstring key = element.ElementPath;
  for (auto found = folders.find(key); found != folders.end(); found = folders.find(key)) {
    std::wstring parent = found->second.ElementPath;
    visit(found->second);
    if (parent.size() >= key.size()) return;
    key = std::move(parent);
  }
}
