#pragma once

#include <string>

namespace plat::detail {

// The effective user's runtime folder in /tmp, for when XDG_RUNTIME_DIR offers none.
//
// A candidate is /tmp/OrvaneMgr-<euid> or /tmp/OrvaneMgr-<euid>-XXXXXX (six letters or
// digits) that is a real folder of the effective user's, writable by nobody else, holding
// the user's own regular file ".since", made when the folder was taken into service.
// Another user can plant any name but make none of these. The folder is the candidate
// whose ".since" is oldest (then the first by name); when there is none, this process takes
// one into service, the plain name when it is free or a folder of ours already, else a
// fresh mkdtemp name, and looks again. A folder of ours that others may read is narrowed.
//
// So every process of the user meets in the one folder for as long as it stays, whatever
// other users plant or remove: a folder taken into service later is younger, and a process
// decides only once the clock the kernel stamps files with has passed the oldest
// candidate's time, so two processes that take folders into service at the same moment both
// see both and pick the same. Needs no home folder. Empty when no folder can be had.
std::string TmpRuntimeDir();

}  // namespace plat::detail
