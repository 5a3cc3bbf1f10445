#pragma once

#include <string>

#include "plat/UniqueFd.h"

// Folders that only the effective user may enter or change.
namespace plat::detail {

// The folder (at, name), opened without following a link, when it is the effective user's
// and nobody else may write to it; empty otherwise.
UniqueFd OpenOwnFolder(int at, const std::string& name);

// Narrows a folder of ours that others may read (or enter) to 0700; false when that fails.
bool Narrow(int folder);

// (at, name) as a folder that only we can enter: made 0700 when missing, narrowed when
// others may only read it; false when it is another user's, a link, or writable by others.
bool MakePrivateFolder(int at, const std::string& name);

}  // namespace plat::detail
