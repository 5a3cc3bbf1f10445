/*
 * Sets the library up once per process and reads its log files back. SdkLog writes a marker
 * record, then LogWith stops logging to flush it and waits for the text. Both put CLog::m_bStop
 * back.
 */
#include "sdk/SdkFixture.h"

#include <atomic>
#include <mutex>

#include "QuorelSdk/SdkSetup.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/log/Log.h"
#include "service/LogFixture.h"

void SdkTest::SetUpTestSuite() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Owns the characters param points to, so it must outlive the InitEx call.
    const std::wstring folder = LogFolder();
    tagSdkInitParam param{folder.c_str(), 0, nullptr, 0, 1, nullptr};
    ASSERT_TRUE(InitEx(&param));
  });
}

std::wstring SdkTest::LogFolder() { return plat::FromUtf8(plat::LogDir()); }

std::string SdkTest::SdkLog() {
  static std::atomic<int> flushes{0};
  const int stopped = CLog::m_bStop;
  // A new number per call keeps an earlier call's marker from ending the wait early.
  const std::string marker = "sdk-test-flush-" + std::to_string(++flushes);
  CLog::m_bStop = 0;
  CLog::Instance()->Log(LOG_FATAL, __FILE__, __LINE__, "SdkTest::SdkLog", L"%s", marker);
  CLog::m_bStop = stopped;
  return LogWith("SDK.log", marker);
}

std::string SdkTest::LogWith(const char* name, const std::string& needle) {
  const int stopped = CLog::m_bStop;
  CLog::m_bStop = 1;  // every unit's writer writes its pending block at once
  std::string text = WaitForFileText(plat::JoinPath(plat::LogDir(), name), needle);
  CLog::m_bStop = stopped;
  return text;
}
