#pragma once

// Catalogue exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
