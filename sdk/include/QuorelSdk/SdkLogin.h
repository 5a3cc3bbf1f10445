#pragma once

// Log-in and account exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
