#pragma once

// The one export macro of the project. Every library is built with hidden visibility;
// only the names the system exports carry this mark.
#define ORVANE_EXPORT __attribute__((visibility("default")))
#define ORVANE_EXTERN_C extern "C" ORVANE_EXPORT
