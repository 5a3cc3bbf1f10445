#pragma once

#include <vector>

#include "server/src/disk/CatalogInfo.h"

namespace sdk {

// Rearranges a whole folder's sub-folders for the views: the phone videos, phone pictures
// and phone files folders first, in that order, each once (the last one seen whose id
// holds that folder's id), then every other folder in its order; folders whose id holds
// the drafts folder's or the formal root's id are left out.
void PutPhoneFoldersFirst(std::vector<tagCatalogInfo>& folders);

}  // namespace sdk
