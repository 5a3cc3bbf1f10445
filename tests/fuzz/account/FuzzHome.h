#pragma once

namespace fuzz {

// Points ORVANEMGR_HOME at /dev/shm/fuzz-<name>-<pid>/ (/tmp/... without /dev/shm; removed
// at exit), so that every file a reader writes lands there. Call it once, from
// LLVMFuzzerInitialize.
void MakeHome(const char* name);

}  // namespace fuzz
