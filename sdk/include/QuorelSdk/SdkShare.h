#pragma once

// Sharing, public-link, notification, contact and public-account exports of libQuorelSdk.so.

#include "QuorelSdk/SdkExport.h"
