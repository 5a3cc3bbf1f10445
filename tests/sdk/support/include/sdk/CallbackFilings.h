#pragma once

#include <vector>

// What the exports filed with the result dispatcher (CServerCallBack::AddCallback), in call
// order. A program that calls Filings() takes the recording in place of the dispatcher's
// AddCallback, which it still forwards to; the library's own filings (the portal class's)
// are recorded too.
struct Filing {
  void* callback;
  int code;

  bool operator==(const Filing&) const = default;
};

std::vector<Filing> Filings();
void ClearFilings();
