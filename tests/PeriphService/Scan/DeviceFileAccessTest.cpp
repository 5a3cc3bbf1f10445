#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ClientRecorder.h"
#include "Scan/DeviceFileAccess.h"
#include "Scan/RecordTree.h"
#include "Scan/VolumePaths.h"
#include "Scan/VolumeWalk.h"
#include "VolumeFolder.h"
#include "plat/Text.h"

namespace {

using periphtest::ClientRecorder;

class DeviceFileAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientRecorder::Get().Reset(true, L"");
    device.strRootPath = plat::FromUtf8(volume.Root());
    device.nDeviceType = DEVICE_REMOVABLE;
  }
  void TearDown() override { periph::FreeFolderTree(root); }

  // Scans the volume, every file kept.
  void Scan() {
    periph::FreeFolderTree(root);
    periph::VolumeWalk walk(device, ClientRecorder::Get().Callbacks().DeviceFileFilterCallBack, [] { return true; });
    root = walk.Run();
  }
  // The record of the file at relative in the last scan.
  const tagDeviceFile& Find(const std::string& relative) const {
    const std::wstring path = plat::FromUtf8(volume.Path(relative));
    std::vector<const tagDeviceFolder*> pending{root};
    while (!pending.empty()) {
      const tagDeviceFolder* folder = pending.back();
      pending.pop_back();
      for (const tagDeviceFile* file : folder->vecFiles) {
        if (periph::GetDeviceFilePath(*file) == path) return *file;
      }
      pending.insert(pending.end(), folder->vecSubFolders.begin(), folder->vecSubFolders.end());
    }
    ADD_FAILURE() << "not scanned: " << relative;
    static const tagDeviceFile none;
    return none;
  }
  const tagDeviceFile& Scanned(const std::string& relative) {
    Scan();
    return Find(relative);
  }
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
  }

  periphtest::VolumeFolder volume;
  support::TempDir target;
  tagDeviceInfo device;
  tagDeviceFolder* root = nullptr;
};

// Names with blanks, CJK and dots copy to the target as they are, with the source's
// modification time, and no temporary file stays behind.
TEST_F(DeviceFileAccessTest, CopiesFilesWithAwkwardNames) {
  for (const char* name : {"DCIM/IMG 0001.jpg", "照片/海边 日落.jpg", "a .. b/x..y.jpg"}) {
    SCOPED_TRACE(name);
    volume.File(name, std::string("content of ") + name);
    const timeval times[2] = {{1400000000, 0}, {1400000000, 0}};
    ASSERT_EQ(::utimes(volume.Path(name).c_str(), times), 0);
    const tagDeviceFile& file = Scanned(name);
    const std::string copy = target.File(std::filesystem::path(name).filename());
    ASSERT_TRUE(periph::CopyDeviceFile(file, copy));
    EXPECT_EQ(support::ReadFile(copy), std::string("content of ") + name);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1400000000);
  }
  EXPECT_EQ(Names(target.Path()).size(), 3u);
}

// A target name of the longest length a folder entry may have still copies.
TEST_F(DeviceFileAccessTest, CopiesToTheLongestName) {
  volume.File("a.jpg", "x");
  const std::string name(255, 'n');
  ASSERT_TRUE(periph::CopyDeviceFile(Scanned("a.jpg"), target.File(name)));
  EXPECT_EQ(Names(target.Path()), std::set<std::string>{name});
}

// A copy never replaces a file: the target stays as it was.
TEST_F(DeviceFileAccessTest, RefusesAnExistingTarget) {
  volume.File("a.jpg", "new");
  support::WriteFile(target.File("a.jpg"), "mine");
  EXPECT_FALSE(periph::CopyDeviceFile(Scanned("a.jpg"), target.File("a.jpg")));
  EXPECT_EQ(support::ReadFile(target.File("a.jpg")), "mine");
  EXPECT_EQ(Names(target.Path()), std::set<std::string>{"a.jpg"});
}

// Between scan and copy a folder of the volume becomes a link out of it, or the file a
// link or a FIFO: nothing is read through it and nothing is written.
TEST_F(DeviceFileAccessTest, FollowsNoLinkPutInPlaceAfterTheScan) {
  periphtest::VolumeFolder outside;
  outside.File("DCIM/a.jpg", "secret");
  volume.File("DCIM/a.jpg", "photo");
  volume.File("b.jpg", "photo");
  volume.File("c.jpg", "photo");
  Scan();
  const tagDeviceFile* files[] = {&Find("DCIM/a.jpg"), &Find("b.jpg"), &Find("c.jpg")};
  std::filesystem::remove_all(volume.Path("DCIM"));
  volume.Link("DCIM", outside.Path("DCIM"));
  std::filesystem::remove(volume.Path("b.jpg"));
  volume.Link("b.jpg", outside.Path("DCIM/a.jpg"));
  std::filesystem::remove(volume.Path("c.jpg"));
  ASSERT_EQ(::mkfifo(volume.Path("c.jpg").c_str(), 0600), 0);

  for (const tagDeviceFile* file : files) {
    SCOPED_TRACE(plat::ToUtf8(file->strName));
    std::uint64_t size = 0;
    EXPECT_FALSE(periph::CopyDeviceFile(*file, target.File("copy.jpg")));
    EXPECT_FALSE(periph::LoadDeviceFile(*file, &size, nullptr));
  }
  EXPECT_TRUE(Names(target.Path()).empty());
}

// A record whose name or folder would lead elsewhere is refused before anything opens.
TEST_F(DeviceFileAccessTest, RefusesRecordsThatLeadElsewhere) {
  volume.File("DCIM/a.jpg");
  const tagDeviceFile& scanned = Scanned("DCIM/a.jpg");
  for (const wchar_t* name : {L"..", L".", L"x/../../a.jpg", L""}) {
    SCOPED_TRACE(plat::ToUtf8(name));
    tagDeviceFile forged = scanned;
    forged.strName = name;
    EXPECT_FALSE(periph::LocateFile(forged).has_value());
    EXPECT_FALSE(periph::CopyDeviceFile(forged, target.File("out")));
  }
  tagDeviceFolder elsewhere = *scanned.pFolder;
  elsewhere.strPath = device.strRootPath + L"/../etc";
  tagDeviceFile moved = scanned;
  moved.pFolder = &elsewhere;
  EXPECT_FALSE(periph::LocateFile(moved).has_value());
  tagDeviceFile orphan = scanned;
  orphan.pFolder = nullptr;
  EXPECT_FALSE(periph::CopyDeviceFile(orphan, target.File("out")));
  EXPECT_TRUE(Names(target.Path()).empty());
}

// Reading: the size first, then the bytes; a smaller buffer gets just its length, and the
// count read comes back.
TEST_F(DeviceFileAccessTest, LoadsIntoMemory) {
  volume.File("数据/a b.jpg", "0123456789");
  const tagDeviceFile& file = Scanned("数据/a b.jpg");
  std::uint64_t size = 0;
  ASSERT_TRUE(periph::LoadDeviceFile(file, &size, nullptr));
  EXPECT_EQ(size, 10u);
  std::string buffer(16, '-');
  size = 4;
  ASSERT_TRUE(periph::LoadDeviceFile(file, &size, reinterpret_cast<std::uint8_t*>(buffer.data())));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(buffer, "0123------------");
  size = buffer.size();
  ASSERT_TRUE(periph::LoadDeviceFile(file, &size, reinterpret_cast<std::uint8_t*>(buffer.data())));
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(buffer.substr(0, 10), "0123456789");
  EXPECT_FALSE(periph::LoadDeviceFile(file, nullptr, nullptr));
}

}  // namespace
