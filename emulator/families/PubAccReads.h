#pragma once

#include <string>
#include <vector>

#include "core/Store.h"
#include "families/DiskState.h"

namespace emu::pubacc {

// replyShare of public accounts: when every id is a published folder (*all true), the
// account has read those accounts' news from now on. 0 or a store or disk code.
int MarkFoldersRead(Store& store, disk::DiskState& state, const std::string& account,
                    const std::vector<std::string>& folderIds, bool* all);

}  // namespace emu::pubacc
