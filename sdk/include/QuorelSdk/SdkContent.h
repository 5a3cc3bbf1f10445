#pragma once

// Content exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
