#pragma once

#include <cstdint>
#include <deque>
#include <string>

// The kind of a change the tracker reports.
enum TrackChangeType : int {
  CHG_NON = 0,
  FCHG_NEW = 1,     // file created
  DCHG_NEW = 2,     // folder created
  FCHG_DEL = 3,     // file deleted
  DCHG_DEL = 4,     // folder deleted
  FCHG_MOD1 = 5,    // file became visible
  FCHG_MOD2 = 6,    // file became hidden
  FCHG_MOD3 = 7,    // file content changed
  DCHG_MOD1 = 8,    // folder became visible
  DCHG_MOD2 = 9,    // folder became hidden
  FCHG_RNAME = 10,  // file renamed or moved
  DCHG_RNAME = 11,  // folder renamed or moved
};

// The kind's name for the logs ("?" outside the table).
const wchar_t* TrackChangeName(int type);

// One change. New (1, 2) fill NewParent and NewName; deleted, visibility and content
// changes (3 to 9) Parent and OldName; renames all four.
struct TrackChangeRecord {
  int Type = CHG_NON;
  std::int64_t Tick = 0;  // when it happened; orders the records of a notice
  std::wstring NewParent;
  std::wstring Parent;
  std::wstring OldName;
  std::wstring NewName;
};

using TrackChangeList = std::deque<TrackChangeRecord>;
