#include <gtest/gtest.h>
#include <json/json.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MgrBackupSuite.h"

namespace {

namespace fs = std::filesystem;
using namespace mgrbackup;
using support::Background;

constexpr std::int64_t kMiB = 1024 * 1024;

struct UploadEntry {
  std::string kind;  // "data" or "delta"
  std::int64_t start = 0;
  std::int64_t bytes = 0;
  bool cut = false;  // a body cut off, of which the service kept bytes
};

// Large files: one written slowly while served, and changes within backed-up files that go
// up as deltas. Run alone: they write and send hundreds of megabytes.
class MgrBackupBigFiles : public MgrBackupSuite {
 protected:
  // The upload requests the service took for files of the name, oldest first.
  static std::vector<UploadEntry> Uploads(const std::string& name) {
    Json::Value log;
    std::istringstream(emulator_->Hook("upload-log", "")) >> log;
    std::vector<UploadEntry> uploads;
    for (const Json::Value& entry : log) {
      if (entry["name"].asString() != name) continue;
      uploads.push_back(
          {entry["kind"].asString(), entry["start"].asInt64(), entry["bytes"].asInt64(), entry["cut"].asBool()});
    }
    return uploads;
  }
  // Overwrites size bytes at offset in place (the file keeps its length).
  static void Overwrite(const std::string& path, std::int64_t offset, std::int64_t size, unsigned seed) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    const std::string bytes = Bytes(static_cast<std::size_t>(size), seed);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Waits until the cloud holds the file of the bound folder as it is locally.
  static bool AwaitFile(const std::string& root, const std::string& name, int seconds = kConvergeSeconds) {
    const Item local{false, static_cast<std::int64_t>(fs::file_size(root + "/" + name)), Md5Of(root + "/" + name)};
    const std::string folder = fs::path(root).filename().string();
    Item last;
    const bool there = Eventually(
        [&] {
          const Tree cloud = CloudTree(folder);
          auto it = cloud.find(name);
          last = it == cloud.end() ? Item{} : it->second;
          return last == local;
        },
        seconds);
    EXPECT_TRUE(there) << name << ": the cloud holds " << last.size << " bytes of MD5 " << last.digest;
    return there;
  }
};

// A 400 MB file written by one dd that stalls for 4 s past 360 MB: held back while dd has it
// open, then sent once, whole.
TEST_F(MgrBackupBigFiles, FileWrittenSlowlyGoesUpOnceAfterItIsClosed) {
  const std::string root = files_.File("slow");
  Write(root + "/small.txt", "small");
  Bind(root);
  Background run(Command({"run"}), files_.File("slow.out"));
  ASSERT_TRUE(AwaitCovered(root));
  const std::string big = root + "/big.bin";
  Background dd({"/bin/sh", "-c",
                 "(head -c 360M /dev/urandom; sleep 4; head -c 40M /dev/urandom) | dd of='" + big +
                     "' bs=1M iflag=fullblock status=none"},
                files_.File("dd.out"));
  ASSERT_EQ(dd.Wait(), 0);
  EXPECT_TRUE(Uploads("big.bin").empty()) << "sent while it was written";
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(big)), 400 * kMiB);
  ASSERT_TRUE(AwaitFile(root, "big.bin", 300));
  Stop(run);
  std::int64_t sent = 0;
  for (const UploadEntry& upload : Uploads("big.bin")) {
    EXPECT_EQ(upload.kind, "data");
    EXPECT_EQ(upload.start, sent) << "bytes sent again";
    sent += upload.bytes;
  }
  EXPECT_EQ(sent, 400 * kMiB);
}

// A 1 MiB change in the middle of a 100 MiB file goes up as a delta of about its size, and
// the service rebuilds the file byte for byte (its MD5); two files changed in the same
// second each go up as a delta of their own.
TEST_F(MgrBackupBigFiles, ChangedFilesGoUpAsDeltas) {
  const std::string root = files_.File("delta");
  Write(root + "/big.bin", Bytes(100 * kMiB, 1));
  Write(root + "/one.bin", Bytes(8 * kMiB, 2));
  Write(root + "/two.bin", Bytes(8 * kMiB, 3));
  Bind(root);
  Background run(Command({"run"}), files_.File("delta.out"));
  ASSERT_TRUE(AwaitCovered(root));

  const std::size_t before = Uploads("big.bin").size();
  Overwrite(root + "/big.bin", 40 * kMiB + 12345, kMiB, 4);
  ASSERT_TRUE(AwaitFile(root, "big.bin"));
  std::vector<UploadEntry> uploads = Uploads("big.bin");
  ASSERT_EQ(uploads.size(), before + 1);
  EXPECT_EQ(uploads.back().kind, "delta");
  EXPECT_LT(uploads.back().bytes, 3 * kMiB);
  EXPECT_GT(uploads.back().bytes, kMiB);

  Overwrite(root + "/one.bin", 3 * kMiB, kMiB, 5);
  Overwrite(root + "/two.bin", 2 * kMiB + 7, kMiB, 6);
  ASSERT_TRUE(AwaitCovered(root));
  for (const char* name : {"one.bin", "two.bin"}) {
    uploads = Uploads(name);
    ASSERT_EQ(uploads.size(), 2u) << name;
    EXPECT_EQ(uploads.back().kind, "delta") << name;
    EXPECT_LT(uploads.back().bytes, 3 * kMiB) << name;
  }
  Stop(run);
}

// A run killed (SIGKILL) a quarter into a large file: the service keeps what arrived, and the
// next run goes on from there, sending only the rest; the cloud file is the local one.
TEST_F(MgrBackupBigFiles, KilledRunGoesOnFromTheBytesTheServiceHolds) {
  constexpr std::int64_t kSize = 64 * kMiB;
  const std::string root = files_.File("killed big");
  Write(root + "/large.bin", Bytes(kSize, 7));
  LimitUploads(8192);
  Bind(root);
  {
    Background run(Command({"run"}), files_.File("killed-big.out"));
    const std::regex progress("notice [0-9]+ [0-9-]+ [0-9]+ ([0-9]+) [0-9]+ [0-9]+ " + root + "\n");
    ASSERT_TRUE(Eventually([&] {
      const std::string output = run.Output();
      for (std::sregex_iterator at(output.begin(), output.end(), progress), end; at != end; ++at) {
        if (std::stoi((*at)[1]) >= 25 && std::stoi((*at)[1]) < 100) return true;
      }
      return false;
    })) << run.Output();
    run.Signal(SIGKILL);
    run.Wait();
  }
  std::vector<UploadEntry> uploads;
  ASSERT_TRUE(Eventually([&] {
    uploads = Uploads("large.bin");
    return !uploads.empty();
  })) << "the service did not see the body end";
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_TRUE(uploads[0].cut);
  const std::int64_t held = uploads[0].bytes;
  EXPECT_GT(held, kSize / 8);
  EXPECT_LT(held, kSize);

  LimitUploads(-1);
  Background run(Command({"run"}), files_.File("killed-big2.out"));
  ASSERT_TRUE(AwaitFile(root, "large.bin"));
  Stop(run);
  uploads = Uploads("large.bin");
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[1].kind, "data");
  EXPECT_EQ(uploads[1].start, held) << "the next run starts where the service's bytes end";
  EXPECT_EQ(uploads[1].bytes, kSize - held) << "only the rest is sent";
}

}  // namespace
