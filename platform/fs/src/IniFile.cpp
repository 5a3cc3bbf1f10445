/*
 * Parses an ini file into an IniDocument, and rewrites one as a locked read, edit and replace.
 * Update takes the IniLock before it resolves the name and loads the file, so the edit starts from
 * what the previous writer left.
 */
#include "IniFile.h"

#include "IniLock.h"
#include "PathParts.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace plat::fs_detail {

DWORD IniFile::Load(const std::string& path, IniDocument* doc, bool* exists) {
  std::string bytes;
  DWORD rc = ReadWholeFile(path, &bytes);
  if (exists) *exists = rc == ERROR_SUCCESS;
  // In the runtime folder what is not a file of ours (a link, another's file) is nobody's.
  if (rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_ACCESS_DENIED && IsInRuntimeDir(path))) rc = ERROR_SUCCESS;
  *doc = IniDocument::Parse(rc == ERROR_SUCCESS ? bytes : std::string());
  return rc;
}

DWORD IniFile::Update(const std::string& path, const std::function<bool(IniDocument&)>& edit) {
  std::string folder = FolderOf(path);
  std::string name = NameOf(path);
  IniLock lock(folder, name);
  DWORD rc = lock.Acquire();
  if (rc != ERROR_SUCCESS) return rc;
  std::string target = FindNoCase(folder, name);
  IniDocument doc;
  rc = Load(target, &doc);
  // An edit that reports no change ends here with rc still ERROR_SUCCESS: the caller sees success
  // and the file is not touched.
  if (rc != ERROR_SUCCESS || !edit(doc)) return rc;
  return AtomicWriteFile(target, doc.Serialize());
}

}  // namespace plat::fs_detail
