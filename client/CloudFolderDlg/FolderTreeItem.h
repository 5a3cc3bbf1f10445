#pragma once

#include <cstdint>
#include <string>

#include "PlugInContract/ShareCopyOrder.h"

struct tagCatalogInfo;
struct tagContentInfo;

// One item of the cloud folder tree: the service's folder or file, and how the tree last
// drew it. The item part is the SavedItem a copy keeps.
struct FolderTreeItem : SavedItem {
  std::int32_t expanded = 0;  // 1 while the user has the folder open
  std::int32_t glyphLeft = 0;
  std::int32_t glyphTop = 0;
  std::int32_t glyphRight = 0;
  std::int32_t glyphBottom = 0;

  bool IsFolder() const { return kind == 0; }
};

inline constexpr const wchar_t* kCloudRootId = L"00019700101000000001";
inline constexpr const wchar_t* kCloudRootName = L"我的文件夹";

FolderTreeItem MakeFolderRecord(const tagCatalogInfo& folder);
FolderTreeItem MakeFileRecord(const tagContentInfo& file);
// The phone pictures and phone videos folders, listed before the other folders.
bool IsPhoneFolderId(const std::wstring& id);
