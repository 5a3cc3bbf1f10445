#pragma once

#include <functional>
#include <string>

#include "Transport/TransportManager/TransportManagerSeams.h"

class IApplication;

// What the module gives its transfer manager: the signed-in user's store, the share
// module's state store asked from host (code 4984), the current account, this module's
// catalogue cache for refreshes and cloud deletes, and the process's worker pool. The share module's cache is
// not reachable from here: its refreshes and deletes are not made.
TransportManagerSeams MakeTransferSeams(IApplication* host, std::function<std::wstring()> account);
