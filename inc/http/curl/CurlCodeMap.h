#pragma once

#include <string>

// Turns a failure code of the HTTP client library (10001 to 10020) into the engine's result
// code and a text for the log: 10020, a reply past the answer limit, gives -22, the WinInet
// engine's code for it too. A code outside the table is its own result, with no text.
class CCurlCodeMap {
 public:
  struct Entry {
    int result;
    std::wstring text;
  };

  static Entry Find(int libraryCode);
};
