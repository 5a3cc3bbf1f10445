#pragma once

#include <cstdint>
#include <string>

struct CacheFile;
struct FolderTreeNode;
struct TaskEvent;
struct TaskEventEntry;

// One cloud file or folder to download, from a file view's request or a web page's tree,
// with what its item and root element take from it.
struct DownloadSource {
  std::wstring folder;  // the local folder that receives it
  std::wstring id;
  std::wstring parentId;
  std::wstring name;
  std::wstring digest;
  std::wstring taskUrl;        // the root element's
  std::wstring sharePath;      // the root element's
  std::wstring itemSharePath;  // the item's: the shared folder the request comes from
  std::int64_t size = 0;
  int conflict = 0;
};

DownloadSource ViewDownloadSource(const TaskEvent& event, const TaskEventEntry& entry);
// fromShare: a received share, Conflict 4 with the entry's path as TaskUrl; else Conflict 0.
DownloadSource WebFileSource(const CacheFile& file, const std::wstring& folder, bool fromShare);
DownloadSource WebFolderSource(const FolderTreeNode& node, const std::wstring& folder, bool fromShare);

// Share and subscription downloads carry each entry's path in its area as TaskUrl.
bool TakesTaskUrl(int conflict);
// A cloud size in bytes; what is no finite size from 0 to the 64-bit limit counts as 0.
std::int64_t ContentBytes(double size);
// The folder with one '/' at its end.
std::wstring LocalFolderPath(const std::wstring& folder);
// The name a cloud entry takes on disk ('/', '\' and control characters as '_'); empty,
// logged as function's, when the name or the id cannot be one path component.
std::wstring AcceptedLocalName(const std::wstring& id, const std::wstring& name, const wchar_t* function);
