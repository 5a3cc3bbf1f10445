#pragma once

#include <string>

#include "Resource/ResourceReader.h"

namespace setupres {

// Unpacks an item into a file that must not exist yet: created with O_EXCL and O_NOFOLLOW
// (a file or a link someone placed there first is never written through nor reused), with
// the item's mode, its digest checked. On any failure the file is removed again. 0 or an
// errno value: EEXIST when the name is taken, EBADMSG for a damaged item, ENOSPC for a full
// disk.
int ExtractToNewFile(const ResourceReader& reader, const ResourceEntry& entry, const std::string& path);

}  // namespace setupres
