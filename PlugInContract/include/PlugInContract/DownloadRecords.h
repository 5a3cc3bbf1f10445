#pragma once

#include <cstdint>
#include <string>
#include <vector>

// w of notification 4960: a download from the cloud or an upload into it, sent by the
// file-manager views, the photo preview and (through the host) the share plug-in. The
// sender owns it; the file-manager module writes at most strDest and nResult.
struct tagDownLoadFireParam {
  int bUpload = 0;      // 0 download; else upload
  int nEventKind = 0;   // copied into the transfer task
  std::wstring strDest; // download: local folder, empty to ask; upload: receiving folder's id
  std::wstring strPath; // upload: receiving folder's catalogue path; share download: share path
  int nSource = 0;      // owner of the items: 0 file manager, 1 share plug-in, 2 fourth module
  int bNotice = 0;      // one item the view shows as downloading at once
  int nResult = 0;      // 0 when the user cancelled the choice of the destination
};

// One element of l of notification 4960.
struct tagDownLoadFireItem {
  int bFolder = 0;
  std::wstring strId;        // download: catalogue or content id; upload: local path
  std::wstring strName;
  std::wstring strParentId;
  std::wstring strDigest;    // files: content digest
  std::wstring strCloudPath;
  std::int64_t nSize = 0;    // files: bytes
  int nViewValue1 = 0;       // the views' own values
  int nViewValue2 = 0;
};

using DownLoadFireItems = std::vector<tagDownLoadFireItem>;

// w of notification 4911: the shared item whose transfer is cancelled (l: its local path,
// std::wstring*).
struct tagShareDelItem {
  int bFolder = 0;
  std::wstring strId;
  std::wstring strName;
};
