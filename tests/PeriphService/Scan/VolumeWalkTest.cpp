#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ClientRecorder.h"
#include "Scan/RecordTree.h"
#include "Scan/VolumePaths.h"
#include "Scan/VolumeWalk.h"
#include "VolumeFolder.h"
#include "plat/Text.h"

namespace {

using periph::VolumeWalk;
using periphtest::ClientRecorder;
using periphtest::KeptFiles;

class VolumeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClientRecorder::Get().Reset();
    device.strRootPath = plat::FromUtf8(volume.Root());
    device.nDeviceType = DEVICE_REMOVABLE;
  }
  void TearDown() override { periph::FreeFolderTree(root); }

  // Walks the volume with the recorder's filter (keeps "*.jpg") unless told otherwise.
  void Walk(VolumeWalk::Filter filter = ClientRecorder::Get().Callbacks().DeviceFileFilterCallBack,
            std::function<bool()> keepGoing = [] { return true; }) {
    VolumeWalk walk(device, filter, std::move(keepGoing));
    root = walk.Run();
    totals = walk.Totals();
    device.vecRootFolders = {root};
  }
  std::wstring At(const std::string& relative) const { return plat::FromUtf8(volume.Path(relative)); }
  std::wstring Kept(const std::string& folder, const std::string& name) const {
    return (folder.empty() ? device.strRootPath : At(folder)) + L"|" + plat::FromUtf8(name);
  }

  periphtest::VolumeFolder volume;
  tagDeviceInfo device;
  tagDeviceFolder* root = nullptr;
  periph::ScanTotals totals;
};

// Depth first in listing order: accepted files kept in their folders, every visible folder
// and file counted, hidden ones (and all in them) skipped, folders without kept files left
// out of the tree; sequence numbers follow the walk.
TEST_F(VolumeWalkTest, BuildsTheTreeOfAcceptedFiles) {
  volume.File("top.jpg");
  volume.File("notes.txt");
  volume.File("DCIM/100CANON/IMG_0001.jpg", "one");
  volume.File("DCIM/100CANON/IMG_0001.thm");
  volume.File("Docs/plan.doc");
  volume.Folder("Empty");
  volume.File(".Trash/old.jpg");
  volume.File(".hidden.jpg");
  volume.File("照片 2015/海边 日落.jpg", "cjk");
  Walk();

  EXPECT_EQ(totals.files, 6);
  EXPECT_EQ(totals.folders, 5);  // DCIM, 100CANON, Docs, Empty, 照片 2015
  EXPECT_EQ(totals.matched, 3);
  EXPECT_EQ(device.nMatchCount, 3);
  const std::vector<std::wstring> kept = KeptFiles(device);
  EXPECT_EQ(std::set<std::wstring>(kept.begin(), kept.end()),
            (std::set<std::wstring>{Kept("", "top.jpg"), Kept("DCIM/100CANON", "IMG_0001.jpg"),
                                    Kept("照片 2015", "海边 日落.jpg")}));
  EXPECT_EQ(root->strPath, device.strRootPath);
  EXPECT_EQ(root->pParent, nullptr);
  for (const tagDeviceFolder* sub : root->vecSubFolders) {
    EXPECT_EQ(sub->pParent, root);
    EXPECT_EQ(sub->pDevice, &device);
    EXPECT_TRUE(sub->strPath == At("DCIM") || sub->strPath == At("照片 2015")) << plat::ToUtf8(sub->strPath);
  }
  const std::set<std::wstring> asked = ClientRecorder::Get().FilterSeen();
  EXPECT_EQ(asked.count(L"old.jpg") + asked.count(L".hidden.jpg"), 0u);
  EXPECT_EQ(asked.size(), 6u);

  // Every folder made and file kept took its own number, in walk order along any path.
  std::set<std::int64_t> numbers;
  std::function<void(const tagDeviceFolder&, std::int64_t)> check = [&](const tagDeviceFolder& f, std::int64_t above) {
    EXPECT_GT(f.llSeq, above);
    if (f.pParent != nullptr) {
      EXPECT_TRUE(numbers.insert(f.llSeq).second);
    }
    for (const tagDeviceFile* file : f.vecFiles) {
      EXPECT_GT(file->llSeq, f.llSeq);
      EXPECT_TRUE(numbers.insert(file->llSeq).second);
      EXPECT_EQ(file->pFolder, &f);
      EXPECT_EQ(file->bSelected, 1);
    }
    for (const tagDeviceFolder* sub : f.vecSubFolders) check(*sub, f.llSeq);
  };
  check(*root, -1);
}

// An empty volume, and a client without a filter: the root folder alone, counted right.
TEST_F(VolumeWalkTest, EmptyVolumeAndNoFilter) {
  Walk();
  EXPECT_EQ(totals.files + totals.folders, 0);
  EXPECT_TRUE(root->vecFiles.empty() && root->vecSubFolders.empty());
  periph::FreeFolderTree(root);

  volume.File("a/b.jpg");
  Walk(nullptr);
  EXPECT_EQ(totals.files, 1);
  EXPECT_EQ(totals.folders, 1);
  EXPECT_EQ(totals.matched, 0);
  EXPECT_TRUE(root->vecFiles.empty() && root->vecSubFolders.empty());
}

// Links are never followed nor counted, whether they point outside the volume, at a
// folder above them or nowhere.
TEST_F(VolumeWalkTest, FollowsNoLink) {
  periphtest::VolumeFolder outside;
  outside.File("secret.jpg");
  volume.File("DCIM/a.jpg");
  volume.Link("DCIM/loop", "..");
  volume.Link("outside", outside.Root());
  volume.Link("secret.jpg", outside.Path("secret.jpg"));
  volume.Link("dangling.jpg", volume.Path("none"));
  Walk();
  EXPECT_EQ(totals.files, 1);
  EXPECT_EQ(totals.folders, 1);
  EXPECT_EQ(KeptFiles(device), std::vector<std::wstring>{Kept("DCIM", "a.jpg")});
}

// A chain of folders deeper than the bound ends the walk there, without harm.
TEST_F(VolumeWalkTest, DepthIsBounded) {
  std::string path;
  for (int level = 1; level <= VolumeWalk::kMaxDepth + 6; ++level) {
    path += (path.empty() ? "" : "/") + std::string("d");
    if (level == VolumeWalk::kMaxDepth) volume.File(path + "/deep.jpg");
  }
  volume.File(path + "/too-deep.jpg");
  Walk();
  const std::vector<std::wstring> kept = KeptFiles(device);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(kept[0].find(L"|deep.jpg"), std::wstring::npos);
  EXPECT_EQ(totals.folders, VolumeWalk::kMaxDepth + 1);
}

// A walk told to stop (the volume went) ends at its next entry with what it saw.
TEST_F(VolumeWalkTest, StopsWhenToldTo) {
  for (int i = 0; i < 20; ++i) volume.File("f" + std::to_string(i) + ".jpg");
  Walk(ClientRecorder::Get().Callbacks().DeviceFileFilterCallBack,
       [] { return ClientRecorder::Get().FilterSeen().size() < 5; });
  EXPECT_EQ(totals.files, 5);
  EXPECT_EQ(root->vecFiles.size(), 5u);
}

// On a fixed disk the label stands as a folder right after the mount point; the real path
// leaves it out. A label that could name another folder is made safe first.
TEST_F(VolumeWalkTest, FixedDiskPathsCarryTheLabel) {
  volume.File("DCIM/a.jpg");
  device.nDeviceType = DEVICE_FIXED;
  struct Case {
    const wchar_t* label;
    const wchar_t* component;
  } const cases[] = {{L"DATA", L"/DATA"}, {L"", L""}, {L"..", L"/__"}, {L"a/../b", L"/a_.._b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.label));
    device.strLabel = c.label;
    Walk();
    ASSERT_EQ(root->vecSubFolders.size(), 1u);
    const tagDeviceFolder* dcim = root->vecSubFolders[0];
    EXPECT_EQ(root->strPath, device.strRootPath + c.component);
    EXPECT_EQ(dcim->strPath, device.strRootPath + c.component + L"/DCIM");
    ASSERT_EQ(dcim->vecFiles.size(), 1u);
    EXPECT_EQ(periph::GetDeviceFilePath(*dcim->vecFiles[0]), At("DCIM/a.jpg"));
    periph::FreeFolderTree(root);
    root = nullptr;
  }
}

// A name that is no UTF-8 text cannot be held by a record: it is skipped, not garbled.
TEST_F(VolumeWalkTest, SkipsNamesThatAreNoText) {
  volume.File("good.jpg");
  volume.File("bad\xff.jpg");
  Walk();
  EXPECT_EQ(totals.files, 1);
  EXPECT_EQ(KeptFiles(device), std::vector<std::wstring>{Kept("", "good.jpg")});
}

}  // namespace
