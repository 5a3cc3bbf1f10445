#pragma once

// Safe-box and operation-log exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
