#pragma once

#include <optional>
#include <string>

#include "families/DiskState.h"

namespace emu::shared {

// The account that shared a folder with `account` which holds `folder` (the folder itself
// or one above it, in the sharer's disk), or the public accounts' publisher for a published
// folder and what lies below it (families/PubAccPublisher.h); nullopt when nothing opens it.
std::optional<std::string> SharerOpening(disk::DiskState& state, const std::string& account,
                                         const std::string& folder);

// The account that shared with `account` the file `file` of `owner`'s disk (the file itself,
// or a folder above it); nullopt when no share of the account's opens it.
std::optional<std::string> SharerOfFile(disk::DiskState& state, const std::string& account,
                                        const disk::File& file);

}  // namespace emu::shared
