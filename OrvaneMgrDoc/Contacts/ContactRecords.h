#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One telephone number of one contact; also a display row of the contact tree and of the
// sharing dialogs (kind 1 contact, 2 group; the dialogs add their own kinds).
struct tagContactItem {
  std::int64_t contactId = 0;
  std::int32_t groupId = 0;  // the group it was filed into; a group row's own id
  std::int32_t extra = 0;
  std::wstring name;         // a group row: the group name
  std::int32_t kind = 0;     // 0 filed record, 1 contact row, 2 group row
  std::int32_t selected = 0; // the dialogs' own flag
  std::wstring number;
  std::wstring pinyin;       // per character of the name: a blank and its syllable
};

// One group of the address book with the numbers filed into it.
struct tagContactGroup {
  std::int32_t groupId = 0;
  std::int32_t contactUserId = 0;
  std::wstring groupName;
  std::wstring extraText;
  std::int32_t totalCount = 0;  // as the service reports it
  std::vector<tagContactItem> contacts;
};
