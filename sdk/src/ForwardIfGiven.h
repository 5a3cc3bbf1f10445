#pragma once

#include "ExportFrame.h"

namespace sdk {

// The frame of the thin exports: the export's record, the callback filed under code when it
// is not null, then forward() (the service operation, which runs synchronously without a
// callback); its result, or -1 after an exception.
template <class Forward>
int ForwardIfGiven(const char* name, void* callback, EN_CALLBACK code, Forward&& forward) {
  const ExportFrame frame(name);
  return frame.Run(-1, [&] {
    RegisterIfGiven(callback, code);
    return forward();
  });
}

}  // namespace sdk
