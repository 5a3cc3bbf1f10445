#pragma once

// Marks an export of libQuorelSdk.so: C linkage, the platform's C calling convention, and
// visible outside the library. Only the names in sdk/exports/*.txt are exported; the
// library's version script hides everything else.
#ifdef __cplusplus
#define QUOREL_SDK_API extern "C" __attribute__((visibility("default")))
#else
#define QUOREL_SDK_API __attribute__((visibility("default")))
#endif
