/*
 * Opens the staged UISkin folder through the shared support helper.
 */
#include "clienttest/ProgramSkin.h"

#include "support/StagedSkin.h"

namespace clienttest {

std::unique_ptr<plat::skin::Skin> OpenProgramSkin() { return support::OpenStagedSkin("UISkin"); }

}  // namespace clienttest
