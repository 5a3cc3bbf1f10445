#pragma once

// Message exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
