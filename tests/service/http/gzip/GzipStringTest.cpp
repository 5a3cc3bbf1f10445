#include "http/gzip/GzipString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/TestBytes.h"
#include "plat/File.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

using servicetest::RandomBytes;

// Every test logs into a home of its own.
class GzipString : public ::testing::Test {
 protected:
  // The file name of bytes written into the home.
  std::string Fixture(const std::string& bytes, const std::string& name = "source.bin") {
    const std::string path = home_.File(name);
    support::WriteFile(path, bytes);
    return path;
  }

  // What gzip -dc makes of a compressed stream; "<gzip failed>" when it refuses it.
  std::string Gunzip(const std::string& compressed) {
    const support::ProgramRun result = support::RunProgram({"gzip", "-dc", Fixture(compressed, "out.gz")});
    return result.exitCode == 0 ? result.output : "<gzip failed>";
  }

  support::TempHome home_;
};

struct Pulled {
  std::string stream;
  unsigned long long consumed = 0;
  int pulls = 0;
  bool ok = true;
};

// Pulls chunks of `capacity` bytes until the stream is complete (a successful pull that
// produces nothing).
Pulled PullAll(CGzipString& gzip, unsigned capacity) {
  Pulled pulled;
  std::vector<unsigned char> chunk(capacity);
  for (;;) {
    unsigned consumed = 0, produced = 0;
    if (gzip.GetNextChunk(chunk.data(), capacity, &consumed, &produced) != 1) {
      pulled.ok = false;
      return pulled;
    }
    ++pulled.pulls;
    pulled.consumed += consumed;
    if (produced == 0) return pulled;
    pulled.stream.append(reinterpret_cast<const char*>(chunk.data()), produced);
  }
}

// Whatever the file and the chunk size (down to one byte), the pulled stream is a complete
// gzip file that gzip inflates to the source, and the consumed counts add up to its size.
TEST_F(GzipString, PulledStreamInflatesToTheSource) {
  const std::string text = [] {
    std::string t;
    for (int i = 0; i < 20000; ++i) t += "line " + std::to_string(i % 97) + "\n";
    return t;
  }();
  const std::pair<std::string, std::vector<unsigned>> cases[] = {
      {"", {1, 5120}},
      {"a", {1, 5120}},
      {RandomBytes(1023, 1), {1, 7, 5120}},
      {RandomBytes(1024, 2), {1, 5120}},
      {RandomBytes(1025, 3), {1, 64, 5120}},
      {RandomBytes(200000, 4), {5120, 65536}},
      {text, {100, 5120}},
  };
  for (const auto& [bytes, capacities] : cases) {
    for (unsigned capacity : capacities) {
      plat::File file;
      ASSERT_EQ(file.Open(Fixture(bytes), plat::FileAccess::Read, plat::FileDisposition::OpenExisting), 0u);
      CGzipString gzip(nullptr, L"");
      gzip.SetSource(&file, L"source.bin");
      const Pulled pulled = PullAll(gzip, capacity);
      ASSERT_TRUE(pulled.ok);
      EXPECT_EQ(Gunzip(pulled.stream), bytes) << bytes.size() << " bytes in chunks of " << capacity;
      EXPECT_EQ(pulled.consumed, bytes.size());
    }
  }
}

// The header carries no name, no time and operating-system byte 0; once the stream ended
// every pull succeeds with nothing.
TEST_F(GzipString, HeaderIsEmptyAndTheEndStaysTheEnd) {
  plat::File file;
  ASSERT_EQ(file.Open(Fixture("hello"), plat::FileAccess::Read, plat::FileDisposition::OpenExisting), 0u);
  CGzipString gzip(&file, L"hello");
  const Pulled pulled = PullAll(gzip, 5120);
  ASSERT_TRUE(pulled.ok);
  ASSERT_GE(pulled.stream.size(), 10u);
  EXPECT_EQ(pulled.stream.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x00", 10));
  for (int i = 0; i < 3; ++i) {
    unsigned char chunk[16];
    unsigned consumed = 9, produced = 9;
    EXPECT_EQ(gzip.GetNextChunk(chunk, sizeof chunk, &consumed, &produced), 1);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(produced, 0u);
  }
}

// Without a source there is nothing to read: -1, and the pull fails.
TEST_F(GzipString, NoSourceIsAReadError) {
  CGzipString gzip(nullptr, L"");
  unsigned char chunk[64];
  unsigned consumed = 0, produced = 0;
  EXPECT_EQ(gzip.CompressData(chunk, sizeof chunk, &consumed, &produced), -1);
  CGzipString other(nullptr, L"");
  EXPECT_EQ(other.GetNextChunk(chunk, sizeof chunk, &consumed, &produced), 0);
}

// A read that fails mid-stream (the transfer closed the file) fails the pull with the
// output cleared; the stream has already taken bytes it cannot give back, so it stays
// failed even with a readable source again instead of producing a corrupt stream.
TEST_F(GzipString, FailedPullBreaksTheStream) {
  const std::string bytes = RandomBytes(50000, 5);
  plat::File file;
  ASSERT_EQ(file.Open(Fixture(bytes), plat::FileAccess::Read, plat::FileDisposition::OpenExisting), 0u);
  CGzipString gzip(&file, L"source.bin");
  unsigned char chunk[1000];
  unsigned consumed = 0, produced = 0;
  ASSERT_EQ(gzip.GetNextChunk(chunk, sizeof chunk, &consumed, &produced), 1);
  ASSERT_GT(produced, 0u);
  file.Close();
  EXPECT_EQ(gzip.GetNextChunk(chunk, sizeof chunk, &consumed, &produced), 0);
  EXPECT_EQ(consumed, 0u);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(chunk), sizeof chunk), std::string(sizeof chunk, '\0'));

  plat::File again;
  ASSERT_EQ(again.Open(home_.File("source.bin"), plat::FileAccess::Read, plat::FileDisposition::OpenExisting), 0u);
  gzip.SetSource(&again, L"source.bin");
  EXPECT_EQ(gzip.CompressData(chunk, sizeof chunk, &consumed, &produced), -1);
  EXPECT_EQ(gzip.GetNextChunk(chunk, sizeof chunk, &consumed, &produced), 0);
}

// A pull with no room produces nothing and does not break the stream.
TEST_F(GzipString, NoOutputRoomIsNotAFailure) {
  plat::File file;
  ASSERT_EQ(file.Open(Fixture("abc"), plat::FileAccess::Read, plat::FileDisposition::OpenExisting), 0u);
  CGzipString gzip(&file, L"abc");
  unsigned char chunk[1];
  unsigned consumed = 5, produced = 5;
  EXPECT_EQ(gzip.CompressData(chunk, 0, &consumed, &produced), 0);
  EXPECT_EQ(produced, 0u);
  const Pulled pulled = PullAll(gzip, 64);
  ASSERT_TRUE(pulled.ok);
  EXPECT_EQ(Gunzip(pulled.stream), "abc");
}

// A buffer compresses into one complete stream, or fails when the stream does not fit.
TEST_F(GzipString, CompressBuffer) {
  const std::string bytes = RandomBytes(3000, 6);
  std::vector<unsigned char> out(4000);
  unsigned produced = 0;
  ASSERT_EQ(CGzipString::CompressBuffer(out.data(), static_cast<unsigned>(out.size()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned>(bytes.size()), &produced), 1);
  EXPECT_EQ(Gunzip(std::string(reinterpret_cast<char*>(out.data()), produced)), bytes);
  produced = 0;
  EXPECT_EQ(CGzipString::CompressBuffer(out.data(), 1000, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned>(bytes.size()), &produced), 0);
  EXPECT_EQ(produced, 0u);
}

}  // namespace
