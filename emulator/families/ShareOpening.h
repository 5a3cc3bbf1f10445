#pragma once

#include <optional>
#include <string>
#include <vector>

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

// The sharer whose entries `account` may delete as a member: folders and files below (not
// at) folders that sharer shared with it, every entry of one sharer; nullopt otherwise (a
// published folder is no member's to delete). Entries may be id paths ("a/b/id"); their last
// ids go to folderIds and fileIds.
std::optional<std::string> MemberDeletes(disk::DiskState& state, const std::string& account,
                                         const std::vector<std::string>& folders,
                                         const std::vector<std::string>& files, std::vector<std::string>* folderIds,
                                         std::vector<std::string>* fileIds);

}  // namespace emu::shared
