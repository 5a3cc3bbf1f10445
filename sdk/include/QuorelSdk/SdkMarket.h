#pragma once

// Marketing and calendar exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
