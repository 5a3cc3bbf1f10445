#include <gtest/gtest.h>

#include <string>

#include "TestHttp.h"
#include "core/Md5Stream.h"
#include "support/EmulatorSuite.h"

namespace {

using emutest::HttpCall;
using emutest::HttpResult;
using emutest::Perform;
using support::EmulatorFault;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// Bodies larger than the emulator keeps in memory, through the generic blob paths: stored
// from their files, served from them, journaled by size and digest.
class EmulatorLargeBodies : public support::EmulatorSuite {
 protected:
  void SetUp() override {
    ASSERT_TRUE(emulator_->Running()) << emulator_->Error();
    ASSERT_TRUE(emulator_->Reset());
  }

  static std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) % 251);
    return bytes;
  }

  static std::string Md5(const std::string& bytes) {
    emu::Md5Stream md5;
    md5.Add(bytes.data(), bytes.size());
    return md5.Finish();
  }

  static HttpCall Blob(const std::string& method, const std::string& body = {}, const std::string& range = {}) {
    HttpCall call;
    call.method = method;
    call.url = emulator_->HttpBase() + "/__test/blob/large";
    call.body = body;
    call.headers = {"Content-Type: application/octet-stream"};
    if (!range.empty()) call.headers.push_back("Range: bytes=" + range);
    return call;
  }
};

// A body of several MiB is stored whole, comes back whole and by range, and the journal
// holds its size and digest instead of its bytes.
TEST_F(EmulatorLargeBodies, StoredServedAndJournaledByDigest) {
  const std::string bytes = Pattern(3 * kMiB + 7, 1);
  ASSERT_EQ(Perform(Blob("POST", bytes)).status, 200);
  const std::vector<support::JournalEntry> journal = emulator_->Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].bodySize, bytes.size());
  EXPECT_EQ(journal[0].bodyMd5, Md5(bytes));
  EXPECT_TRUE(journal[0].body.empty());

  HttpResult whole = Perform(Blob("GET"));
  ASSERT_EQ(whole.status, 200);
  EXPECT_TRUE(whole.body == bytes);
  HttpResult slice = Perform(Blob("GET", {}, "1048000-2100000"));
  ASSERT_EQ(slice.status, 206);
  EXPECT_EQ(slice.Header("Content-Range"), "bytes 1048000-2100000/" + std::to_string(bytes.size()));
  EXPECT_TRUE(slice.body == bytes.substr(1048000, 2100000 - 1048000 + 1));
  EXPECT_EQ(Perform(Blob("GET", {}, std::to_string(bytes.size()) + "-")).status, 416);
}

// A resumed upload keeps the bytes before its range and replaces the rest.
TEST_F(EmulatorLargeBodies, ResumedUploadKeepsTheBytesBeforeItsRange) {
  const std::string first = Pattern(2 * kMiB, 2), rest = Pattern(2 * kMiB + 3, 3);
  ASSERT_EQ(Perform(Blob("PUT", first)).status, 200);
  ASSERT_EQ(Perform(Blob("PUT", rest, "1500000-")).status, 200);
  EXPECT_TRUE(Perform(Blob("GET")).body == first.substr(0, 1500000) + rest);
}

// A drop after some bytes cuts a reply read from a file after exactly that many.
TEST_F(EmulatorLargeBodies, DropAfterBytesCutsAFileReply) {
  const std::string bytes = Pattern(3 * kMiB, 4);
  ASSERT_EQ(Perform(Blob("POST", bytes)).status, 200);
  ASSERT_TRUE(emulator_->AddFault(EmulatorFault::Drop("/__test/blob/large", 1500000)));
  HttpResult cut = Perform(Blob("GET"));
  EXPECT_EQ(cut.code, CURLE_PARTIAL_FILE);
  ASSERT_EQ(cut.body.size(), 1500000u);
  EXPECT_TRUE(cut.body == bytes.substr(0, 1500000));
}

// Generated bodies are made as they are sent, byte i being i * 31 % 251.
TEST_F(EmulatorLargeBodies, GeneratedBodyFollowsItsPattern) {
  HttpCall call = Blob("GET");
  call.url = emulator_->HttpBase() + "/__test/big/" + std::to_string(2 * kMiB + 11);
  HttpResult big = Perform(call);
  ASSERT_EQ(big.status, 200);
  ASSERT_EQ(big.body.size(), 2 * kMiB + 11);
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < big.body.size(); ++i) wrong += big.body[i] != static_cast<char>(i * 31 % 251);
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
