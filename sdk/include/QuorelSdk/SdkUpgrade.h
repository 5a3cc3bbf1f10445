#pragma once

// Upgrade and account-extra exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
