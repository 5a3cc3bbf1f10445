#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

// A request for scans of some or all bound folders. Types: 1 all folders, cloud from "0";
// 2 listed folders, cloud from "0"; 3 all folders, saved token; 4 listed folders, saved
// token; 5 the folders with tracked changes, saved token. Another type counts as 4.
struct AutoBackupStartEvent {
  int nStartType = 0;
  bool bTrackTrigger = false;  // made from tracked changes
  std::vector<std::wstring> vecBackupDir;
  std::map<std::wstring, std::vector<std::wstring>> mapTrackFile;  // folder -> changed paths
};

// False for a type 2 or 4 without paths: a request for no folder.
bool IsValidStartEvent(const AutoBackupStartEvent& event);

// Queues event, or merges it into the queued event of its type: the paths of a type 2 or 4
// that it lacks join it; another type is already covered by the queued one. False (nothing
// queued) for a type 2 or 4 without paths.
bool MergeStartEvent(std::deque<AutoBackupStartEvent>& queue, const AutoBackupStartEvent& event);
