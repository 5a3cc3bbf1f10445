/*
 * Finds the name by position, so the table must keep the order of TrackChangeType, with DCHG_RNAME
 * as its last entry.
 */
#include "Records/TrackChange.h"

const wchar_t* TrackChangeName(int type) {
  static constexpr const wchar_t* kNames[] = {L"CHG_NON",   L"FCHG_NEW",  L"DCHG_NEW",   L"FCHG_DEL",
                                              L"DCHG_DEL",  L"FCHG_MOD1", L"FCHG_MOD2",  L"FCHG_MOD3",
                                              L"DCHG_MOD1", L"DCHG_MOD2", L"FCHG_RNAME", L"DCHG_RNAME"};
  return type >= 0 && type <= DCHG_RNAME ? kNames[type] : L"?";
}
