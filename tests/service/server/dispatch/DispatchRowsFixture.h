#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "service/LogFixture.h"
#include "server/src/dispatch/BaseRet.h"
#include "server/src/dispatch/CallbackCode.h"

// The result record of every test row. The parsers note what they saw of the record.
struct Ret : tagBaseRet {
  std::wstring parsed;                        // the text the parser took
  void (*lpFunction)(int, const Ret&) = nullptr;
  void* userDataAtParse = nullptr;
  bool callbackAtParse = false;               // lpFunction was set when the parser ran
};

// One call of a test callback.
struct Delivery {
  int result = 0;
  Ret record;
  bool hasArgument = false;
  void* argument = nullptr;
  std::thread::id thread;
};

// What the test callbacks and hand-offs received, process-wide; cleared per test.
class Deliveries {
 public:
  static void Add(Delivery d);
  static std::vector<Delivery> Take();
  static int Parses();
  static void CountParse();
};

// True when every test row joined the table.
bool TestRowsAdded();

// The test callbacks: the two record forms, and one that throws.
void OnRet(int result, const Ret& record);
void OnRetWithData(int result, const Ret& record, void* userData);
void OnRetThrows(int result, const Ret& record);
void OnResult(int result);
void OnText(int status, const std::wstring& body);

// A callback pointer of its own for each tag: filed pointers stay filed for the process.
template <int Tag>
void OnRetTagged(int result, const Ret& record) {
  OnRet(result, record);
}

template <class F>
void* AsPointer(F f) {
  return reinterpret_cast<void*>(f);
}

// Sends a completed reply through the dispatcher as an engine does: with the request's own
// code in scope (0: none).
void Complete(int code, void* callback, void* userData, int status = 0, const std::wstring& body = L"0",
              const std::wstring& headers = L"HTTP/1.1 200 OK\r\n", const std::string& bytes = "raw");

// A fresh home and log for each test, and nothing delivered yet.
class DispatchTest : public LogTest {
 protected:
  void SetUp() override {
    LogTest::SetUp();
    CLog::Instance(plat::FromUtf8(LogPath()).c_str())->SetLevel(0);
    Deliveries::Take();
  }

  // The log once the marker is written after everything logged so far.
  std::string LogUpToMarker() {
    QS_LOG(LOG_INFO, "DispatchTest", L"marker");
    CLog::StopLogInstance(nullptr);
    return WaitForFileText(LogPath(), "marker");
  }
};
