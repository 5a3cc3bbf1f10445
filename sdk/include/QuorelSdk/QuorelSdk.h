#pragma once

// Every export of libQuorelSdk.so, the flat service API. Exports have C linkage; most take
// the service library's records by reference, so their callers are C++. Results are integer
// codes (0 success, -1 a refused request or a caught failure, -2 no session yet, other values
// the transport's status or the server's result code); no exception leaves an export.
// Callbacks of asynchronous exports run on the HTTP layer's threads, with records that are
// valid only during the call.

#include "QuorelSdk/SdkSetup.h"
#include "QuorelSdk/SdkLogin.h"
#include "QuorelSdk/SdkEvent.h"
#include "QuorelSdk/SdkMsg.h"
#include "QuorelSdk/SdkContent.h"
#include "QuorelSdk/SdkTransfer.h"
#include "QuorelSdk/SdkCatalog.h"
#include "QuorelSdk/SdkOffline.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "QuorelSdk/SdkShare.h"
#include "QuorelSdk/SdkMarket.h"
#include "QuorelSdk/SdkUpgrade.h"
