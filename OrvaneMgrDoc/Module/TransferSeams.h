#pragma once

#include <functional>
#include <string>

#include "Transport/TransportManager/TransportManagerSeams.h"

class IApplication;

// What the module gives its transfer engine: the signed-in user's store, the share
// module's state store asked from host (code 4984), the current account, and this module's
// catalogue cache for refreshes, cloud deletes and the incremental upload's look-up of a
// cloud file's etag and version. The share module's cache is not reachable from here: its
// refreshes and deletes are not made.
TransportManagerSeams MakeTransferSeams(IApplication* host, std::function<std::wstring()> account);
