#pragma once

#include <functional>
#include <string>

#include "Transport/TransportManager/TransportManagerSeams.h"

class CUpDownloadSetter;
class IApplication;

// What the module gives its transfer engine: the signed-in user's store, the share
// module's state store asked from host (code 4984), the current account, this module's
// catalogue cache for refreshes, cloud deletes and the incremental upload's look-up of a
// cloud file's etag and version, the caches behind the state stores of the three areas
// (4984 and 4985 asked each time) for name paths and the records of edited files, the
// plug-in's extension table and the service's timeline events. The share module's
// refreshes and deletes are not made.
TransportManagerSeams MakeTransferSeams(IApplication* host, std::function<std::wstring()> account);

// The transfer state store of an area: 0 this module's, 1 the share module's (asked from
// host with 4984), 2 the subscription module's (4985); null for another area or when the
// host has none.
CUpDownloadSetter* AreaStore(IApplication* host, int area);
