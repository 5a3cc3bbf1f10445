#pragma once

#include <functional>
#include <vector>

#include "sdk/CallbackFilings.h"

// One asynchronous export of a table of filings: the export called with a callback pointer,
// the code it files that callback under, and whether it files a null one too ("always").
struct FilingRow {
  const char* name;
  std::function<int(void*)> call;
  int code;
  bool always;
};

// With the HTTP engines refusing requests (nothing is sent), each row's export returns -1
// having filed a given callback under its code, and files a null one only when always.
void ExpectFilings(const std::vector<FilingRow>& rows);
