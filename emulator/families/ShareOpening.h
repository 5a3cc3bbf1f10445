#pragma once

#include <optional>
#include <string>

#include "families/DiskState.h"

namespace emu::shared {

// The account that shared a folder with `account` which holds `folder` (the folder itself
// or one above it, in the sharer's disk); nullopt when no folder share of the account's
// opens it.
std::optional<std::string> SharerOpening(disk::DiskState& state, const std::string& account,
                                         const std::string& folder);

}  // namespace emu::shared
