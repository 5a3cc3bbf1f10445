#pragma once

// The one export macro of the project. Every library is built with hidden visibility;
// only the names a library exports carry this mark: the exports the system names and the
// public API of the platform libraries.
#define ORVANE_EXPORT __attribute__((visibility("default")))
#define ORVANE_EXTERN_C extern "C" ORVANE_EXPORT
