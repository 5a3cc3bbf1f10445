#pragma once

#include <string>
#include <vector>

#include "Records/TrackChange.h"

class COrvaneMgrBackupApp;

// The backup's file filter: system and shell files, editors' temporary and lock files, the
// client's own download files and shortcuts are left out of the backup. Four process-wide
// lists under one lock, loaded from T_CONFIG by InitFileFilter (until then only the
// desktop.ini rule excludes anything). Any thread; the lock is never held while calling out.
class TrackFilter {
 public:
  // True when the backup leaves the item out: path is a full path or a bare name; names are
  // compared lower-cased (A to Z only). Rules, the first match deciding: a name ending in
  // "desktop.ini" unless path names an existing folder; a whole name of FILE_FILTER; a first
  // character among those of an entry of FILE_FILTER_FRONT; an ending of FILE_FILTER_LAST.
  static bool IsFilterFile(const std::wstring& path);

  // The tracker's filter of one change record (on the tracker's thread): non-zero drops it.
  // A rename across the filter's boundary is rewritten and kept: from a left-out name to a
  // kept one it becomes a creation of the new item, the other way a deletion of the old one.
  // A rename away from a download's temporary name (".~$vrx_tmp") is dropped.
  static int UserFilterCallBack(TrackChangeRecord* record);
};

// Writes the default lists into T_CONFIG (FILE_FILTER_FRONT "~$", FILE_FILTER
// "desktop.ini,Thumbs.db", FILE_FILTER_LAST, SYNC_UPLOAD_FILTER) and loads the filter's
// lists from there. Nothing without an application object or a store.
void InitFileFilter(COrvaneMgrBackupApp* app);

// Appends the comma-separated items of text to list as written: no empty item between two
// commas or after a leading one, but an empty last item after a trailing comma (and for an
// empty text). Returns true.
bool FilterAssistor(std::vector<std::wstring>& list, const std::wstring& text);
