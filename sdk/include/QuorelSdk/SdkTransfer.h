#pragma once

// Upload and download task exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
