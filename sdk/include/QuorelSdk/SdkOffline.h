#pragma once

// Offline, download, servlet and feedback exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
