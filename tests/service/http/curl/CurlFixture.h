#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "http/curl/CurlNetRequest.h"
#include "plat/Event.h"
#include "plat/Text.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

// One client home and one emulator for the whole test program (ctest runs every test in a
// process of its own). The engine is made once per process and reads its settings then, so
// the home's sdkconfig.ini is complete before any test runs: the emulator's addresses and
// CA, short time-outs (connect 3 s, receive/send 2 s), the download codes 200 and 206, and
// plain log files. The emulator is stopped at exit, after the engine.
class CurlEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  static support::Emulator& Emulator();
  static const support::TempHome& Home();
};

// Each test starts with the emulator's journal and faults cleared, requests allowed and
// the network state unknown.
class CurlTest : public ::testing::Test {
 public:

  static CCurlNetRequest& Engine();
  static support::Emulator& Emu() { return CurlEnvironment::Emulator(); }
  // The emulator's HTTP base followed by path.
  static std::wstring Url(const std::string& path);
  static std::wstring PingUrl() { return Url("/lumoraApp/devapp/IPing"); }
  static constexpr char kPingBody[] = "<?xml version='1.0' encoding='UTF-8'?>\r\n<ping></ping>";
  // A blob of the test family, written straight into the emulator's blob folder.
  static void PutBlob(const std::string& name, const std::string& bytes);
  static std::string ReadBlob(const std::string& name);
  static std::wstring BlobUrl(const std::string& name, const std::string& query = "");
  // size bytes that differ from their neighbours and repeat rarely.
  static std::string Pattern(std::size_t size, unsigned seed = 1);

 protected:
  void SetUp() override;
};

// What an asynchronous completion routine received; Done() waits for it (bounded).
struct AsyncOutcome {
  std::wstring body;
  std::string bytes;
  int status = 12345;
  void* callback = nullptr;
  void* userData = nullptr;
  std::wstring headers;
  int operationCode = -1;
  bool onCallerThread = true;
  int calls = 0;
  plat::Event done{plat::Event::Mode::Manual};

  bool Done() { return done.Wait(20000) == plat::WAIT_OBJECT_0; }
  // The completion routine; userData is the AsyncOutcome.
  static void Routine(const std::wstring& body, const std::string& bytes, int status, void* callback, void* userData,
                      const std::wstring& headers);
};
