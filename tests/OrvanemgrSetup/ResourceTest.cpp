#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Resource/ExtractFile.h"
#include "Resource/ResourceReader.h"
#include "Resource/ResourceWriter.h"
#include "support/TempHome.h"

namespace {

using setupres::ResourceReader;

// A program file with two items appended.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::WriteFile(dir_.File("program"), "\x7f" "ELF not really a program");
    support::WriteFile(dir_.File("one"), "first item");
    support::WriteFile(dir_.File("two"), std::string(3 << 20, 'x') + "end");  // spans chunks
    ASSERT_EQ(setupres::AppendResources(dir_.File("program"),
                                        {{"DUI_RESOURCE", 129, 0644, dir_.File("one")},
                                         {"ORVANEMGR_INSTALL", 130, 0755, dir_.File("two")}},
                                        Carrier()),
              0);
  }
  std::string Carrier() const { return dir_.File("carrier"); }
  // Flips one byte of the carrier at offset from its end.
  void Damage(off_t fromEnd) {
    const int fd = ::open(Carrier().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const off_t at = ::lseek(fd, -fromEnd, SEEK_END);
    char byte = 0;
    ASSERT_EQ(::pread(fd, &byte, 1, at), 1);
    byte ^= 0x20;
    ASSERT_EQ(::pwrite(fd, &byte, 1, at), 1);
    ::close(fd);
  }

  support::TempDir dir_;
};

// The items come back by type and number, byte for byte, after the program's own bytes.
TEST_F(ResourceTest, ItemsReadBackByTypeAndNumber) {
  ResourceReader reader;
  ASSERT_EQ(reader.Open(Carrier()), 0);
  ASSERT_EQ(reader.Entries().size(), 2u);
  const auto* one = reader.Find("DUI_RESOURCE", 129);
  const auto* two = reader.Find("ORVANEMGR_INSTALL", 130);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(reader.Find("DUI_RESOURCE", 130), nullptr);
  std::string bytes;
  ASSERT_EQ(reader.Read(*one, &bytes), 0);
  EXPECT_EQ(bytes, "first item");
  ASSERT_EQ(reader.Read(*two, &bytes), 0);
  EXPECT_EQ(bytes, support::ReadFile(dir_.File("two")));
  EXPECT_EQ(two->mode, 0755u);
  EXPECT_EQ(support::ReadFile(Carrier()).substr(0, 4), "\x7f" "ELF");
  struct stat info {};
  ASSERT_EQ(::stat(Carrier().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// A file without resources, a damaged trailer or index, and a damaged item are told apart.
TEST_F(ResourceTest, DamageIsDetected) {
  ResourceReader reader;
  EXPECT_EQ(reader.Open(dir_.File("program")), ENOENT);
  EXPECT_EQ(reader.Open(dir_.File("missing")), ENOENT);

  Damage(70);  // inside the index
  EXPECT_EQ(reader.Open(Carrier()), EBADMSG);
  Damage(70);
  ASSERT_EQ(reader.Open(Carrier()), 0);

  Damage(300);  // the second item's last bytes
  ASSERT_EQ(reader.Open(Carrier()), 0);
  std::string bytes;
  EXPECT_EQ(reader.Read(*reader.Find("ORVANEMGR_INSTALL", 130), &bytes), EBADMSG);
  EXPECT_EQ(reader.Verify(*reader.Find("ORVANEMGR_INSTALL", 130)), EBADMSG);
  EXPECT_EQ(reader.Verify(*reader.Find("DUI_RESOURCE", 129)), 0);
}

// Unpacking never writes into or through a name that is taken: an existing file and a link
// stay as they are; a fresh name gets the item with its mode; a damaged item leaves nothing.
TEST_F(ResourceTest, ExtractOnlyIntoNewFiles) {
  ResourceReader reader;
  ASSERT_EQ(reader.Open(Carrier()), 0);
  const auto& two = *reader.Find("ORVANEMGR_INSTALL", 130);

  support::WriteFile(dir_.File("taken"), "theirs");
  EXPECT_EQ(setupres::ExtractToNewFile(reader, two, dir_.File("taken")), EEXIST);
  EXPECT_EQ(support::ReadFile(dir_.File("taken")), "theirs");

  support::WriteFile(dir_.File("target"), "target");
  ASSERT_EQ(::symlink(dir_.File("target").c_str(), dir_.File("link").c_str()), 0);
  EXPECT_NE(setupres::ExtractToNewFile(reader, two, dir_.File("link")), 0);
  EXPECT_EQ(support::ReadFile(dir_.File("target")), "target");
  ASSERT_EQ(::symlink(dir_.File("nowhere").c_str(), dir_.File("dangling").c_str()), 0);
  EXPECT_NE(setupres::ExtractToNewFile(reader, two, dir_.File("dangling")), 0);
  EXPECT_NE(::access(dir_.File("nowhere").c_str(), F_OK), 0);

  ASSERT_EQ(setupres::ExtractToNewFile(reader, two, dir_.File("fresh")), 0);
  EXPECT_EQ(support::ReadFile(dir_.File("fresh")), support::ReadFile(dir_.File("two")));
  struct stat info {};
  ASSERT_EQ(::stat(dir_.File("fresh").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  Damage(300);
  ASSERT_EQ(reader.Open(Carrier()), 0);
  EXPECT_EQ(setupres::ExtractToNewFile(reader, *reader.Find("ORVANEMGR_INSTALL", 130), dir_.File("bad")), EBADMSG);
  EXPECT_NE(::access(dir_.File("bad").c_str(), F_OK), 0);
}

}  // namespace
