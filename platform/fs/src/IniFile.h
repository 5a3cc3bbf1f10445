#pragma once

#include <functional>
#include <string>

#include "IniDocument.h"
#include "plat/WinTypes.h"

namespace plat::fs_detail {

// Reading and rewriting whole ini files; the profile functions and the registry store
// both go through here. Readers take no lock: a file is only ever replaced by rename, so
// a reader sees the old or the new content, never a mix.
class IniFile {
 public:
  IniFile() = delete;

  // The parsed file; an empty document and *exists false when it is missing, or when in
  // the runtime folder it is a link or not ours (File.h), which a later Update replaces.
  static DWORD Load(const std::string& path, IniDocument* doc, bool* exists = nullptr);

  // Runs edit on the file's current content under the file's IniLock and, when edit
  // reports a change, replaces the file atomically. The file name is looked up again
  // without case once the lock is held, so two spellings of one name stay one file. The
  // folder must exist. Do not call from inside edit.
  static DWORD Update(const std::string& path, const std::function<bool(IniDocument&)>& edit);
};

}  // namespace plat::fs_detail
