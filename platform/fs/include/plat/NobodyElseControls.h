#pragma once

#include <sys/types.h>

#include "plat/Export.h"

namespace plat {

// Whether nobody but root and the user self can change an entry of this owner and mode
// (st_mode, with the file type): root or self owns it and, unless it is a link (whose
// permission bits mean nothing: it changes only through the folder that holds it), neither
// its group nor others may write to it. A sticky /tmp counts as writable by others.
ORVANE_EXPORT bool NobodyElseControls(uid_t owner, mode_t mode, uid_t self);

}  // namespace plat
