#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plat/Event.h"
#include "support/Emulator.h"
#include "support/TempHome.h"

// One client home and one emulator for a whole test program: the home's sdkconfig.ini
// points every service address at the emulator and trusts its CA, with short time-outs and
// plain log files. Set up before the first test, stopped at exit.
class ServiceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;

  static support::Emulator& Emulator();
  static const support::TempHome& Home();
  // Writes key=value into section SDK of the home's sdkconfig.ini and reads the file again.
  static void SetSdk(const std::wstring& key, const std::wstring& value);
};

// Each test starts with the emulator's journal, faults and state cleared.
class ServiceTest : public ::testing::Test {
 public:
  static support::Emulator& Emu() { return ServiceEnvironment::Emulator(); }
  static std::wstring HttpUrl(const std::string& path = "");
  static std::wstring HttpsUrl(const std::string& path = "");
  // The journal's entries for one path, oldest first.
  static std::vector<support::JournalEntry> Requests(const std::string& path);
  // The body of GET /__admin/hooks/<name>?<query>; empty when the hook did not answer 200.
  static std::string Hook(const std::string& name, const std::string& query = "");
  // POST /__admin/hooks/<name>?<query> with body; the reply's body, empty unless 2xx.
  static std::string PostHook(const std::string& name, const std::string& query, const std::string& body = "");
  // Gives the account the service token, so that requests with it are signed in.
  static void SignInAs(const std::string& account, const std::string& token);

 protected:
  void SetUp() override;
};

// The header lines of a header block, without their CR LF.
std::vector<std::wstring> HeaderLines(const std::wstring& block);

// What a callback of result record type Record received, process-wide per Record type.
// Callbacks run on engine threads; Wait bounds the wait for the first call (10 s).
template <class Record>
class Delivered {
 public:
  static void Reset() {
    std::lock_guard guard(lock_);
    calls_ = 0;
    done_.Reset();
  }
  static void On(int result, const Record& record) { Note(result, record, nullptr); }
  static void OnWithData(int result, const Record& record, void* userData) { Note(result, record, userData); }
  static bool Wait() { return done_.Wait(10000) == plat::WAIT_OBJECT_0; }
  static int Calls() { std::lock_guard guard(lock_); return calls_; }
  static int Result() { std::lock_guard guard(lock_); return result_; }
  static Record Last() { std::lock_guard guard(lock_); return record_; }
  static void* UserData() { std::lock_guard guard(lock_); return userData_; }
  static std::thread::id Thread() { std::lock_guard guard(lock_); return thread_; }

 private:
  static void Note(int result, const Record& record, void* userData) {
    std::lock_guard guard(lock_);
    ++calls_;
    result_ = result;
    record_ = record;
    userData_ = userData;
    thread_ = std::this_thread::get_id();
    done_.Set();
  }

  static inline std::mutex lock_;
  static inline int calls_ = 0;
  static inline int result_ = 0;
  static inline Record record_{};
  static inline void* userData_ = nullptr;
  static inline std::thread::id thread_;
  static inline plat::Event done_{plat::Event::Mode::Manual};
};

template <class F>
void* AsCallback(F f) {
  return reinterpret_cast<void*>(f);
}
