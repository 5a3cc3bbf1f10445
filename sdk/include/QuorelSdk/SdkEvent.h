#pragma once

// Timeline event and network-tracking exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
