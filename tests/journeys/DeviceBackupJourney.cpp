// The device photo backup in the running client: a USB stick plugged under umockdev (its
// volume a temporary folder of 300 pictures in nested folders beside files that are no
// pictures and a link) brings the scan pop-up, clear of the floating drop window, while the
// file manager's root lists the device backups' new cloud folder; a click on the pop-up
// opens the photo backup dialog with the thumbnails; "快速备份" uploads the pictures into
// the device's cloud folder, the stick pulled out midway; the result dialog ends it.
// Plugged in again, nothing is offered and nothing more goes up.
#include <dlfcn.h>

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "harness/Journey.h"
#include "support/UmockdevBed.h"

namespace journey {
namespace {

constexpr char kPopupTitle[] = "^外部存储介质扫描窗$";
constexpr char kDialogTitle[] = "^备份相片$";
constexpr char kResultTitle[] = "^备份完成$";
constexpr char kBackupsFolder[] = "来自PC的备份图片";  // the device backups' folder in the root
constexpr char kDeviceFolder[] = "来自PC的备份图片/来自-U盘-DATA/";
constexpr char kPreload[] = "libumockdev-preload.so.0";
constexpr int kPictures = 300;
// The dialog's "快速备份" button (595 x 476, its right edge 20 pixels in).
constexpr int kStartX = 595 - 70, kStartY = 85;

class DeviceBackupJourney : public Journey {
 protected:
  void SetUp() override {
    void* preload = ::dlopen(kPreload, RTLD_LAZY);
    if (preload == nullptr) GTEST_SKIP() << "umockdev's preload library is not installed";
    ::dlclose(preload);
    bed_ = std::make_unique<periphtest::TestBed>();  // UMOCKDEV_DIR for the client
    Journey::SetUp();
    Mount(false);
    Client().AddEnvironment(std::string("LD_PRELOAD=") + kPreload);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's runtime is then no longer the client's first library; it works all the same.
    const char* options = std::getenv("ASAN_OPTIONS");
    Client().AddEnvironment("ASAN_OPTIONS=" + (options != nullptr ? std::string(options) + ":" : std::string()) +
                            "verify_asan_link_order=0");
#endif
    Client().AddEnvironment("ORVANEMGR_MOUNTINFO=" + mountinfo_);
    FillVolume();
  }

  void FillVolume() {
    const char* folders[] = {"DCIM/100CANON/", "DCIM/101CANON/", "Pictures/2026/12/", ""};
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = std::string(folders[i % 4]) + "IMG_" + std::to_string(1000 + i) + ".png";
      const std::string bytes = Picture(i);
      Write(name, bytes);
      pictures_[name] = bytes;
    }
    Write("notes.txt", "no picture");
    std::filesystem::create_symlink(volume_.File("DCIM/100CANON/IMG_1000.png"), volume_.File("link.png"));
  }
  // A small PNG of its own colour.
  static std::string Picture(int i) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data().toStdString();
  }
  void Write(const std::string& relative, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(volume_.File(relative)).parent_path());
    std::ofstream(volume_.File(relative), std::ios::binary) << bytes;
  }
  // The volume in the client's mount table, or not: the stick plugged in or pulled out as
  // the system mounts and unmounts it.
  void Mount(bool stick) {
    const std::string next = mountinfo_ + ".next";
    std::ofstream(next) << "20 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                        << (stick ? "31 20 8:17 / " + volume_.Path() + " rw - vfat /dev/sdb1 rw\n" : "");
    std::rename(next.c_str(), mountinfo_.c_str());
  }
  // The pictures in the device's cloud folder, by path below it.
  std::map<std::string, std::string> CloudPictures() {
    std::map<std::string, std::string> found;
    for (const auto& [path, entry] : DemoCloud().Tree()) {
      if (!entry.folder && path.starts_with(kDeviceFolder)) found[path.substr(std::string(kDeviceFolder).size())] = entry.digest;
    }
    return found;
  }
  std::map<std::string, std::string> Expected() const {
    std::map<std::string, std::string> digests;
    for (const auto& [name, bytes] : pictures_) digests[name] = Cloud::Md5(bytes);
    return digests;
  }
  static bool Overlap(const WindowBox& a, const WindowBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  void ClickIn(const WindowBox& box, int x, int y) {
    Screen().MoveTo(box.x + x, box.y + y);
    Screen().Click(box.x + x, box.y + y);
  }

  std::unique_ptr<periphtest::TestBed> bed_;
  support::TempDir volume_;
  support::TempDir scratch_;
  const std::string mountinfo_ = scratch_.File("mountinfo");
  std::map<std::string, std::string> pictures_;
};

TEST_F(DeviceBackupJourney, StickPicturesBackedUpOnce) {
  const auto main = StartAndSignIn(Service().DemoAccount(), Service().DemoPassword());
  ASSERT_TRUE(main) << "the main window did not open";
  ASSERT_FALSE(WaitForTiles(*main, 4).empty()) << "the root was not listed";
  std::this_thread::sleep_for(2s);  // the count of its items below it
  const std::string listed = Shot("root-listed");
  std::string error;
  ASSERT_TRUE(bed_->Plug("usb-stick-two-partitions.umockdev", error)) << error;
  Mount(true);

  const auto popup = Screen().WaitForWindow(kPopupTitle, {}, 120s);
  ASSERT_TRUE(popup) << "no scan pop-up; the client said:\n"
                     << Client().LogTail("AutoBackup.log", 60) << Client().LogTail("ExternDevice.log", 40);
  std::this_thread::sleep_for(1s);  // slid in
  Shot("popup");
  const auto slid = Screen().WaitForWindow(kPopupTitle, {}, 5s);
  ASSERT_TRUE(slid);
  const auto floating = Screen().WaitForWindow(kFloatTitle, {}, 5s);
  ASSERT_TRUE(floating) << "no floating drop window";
  EXPECT_FALSE(Overlap(*slid, *floating)) << "the pop-up at " << slid->x << "," << slid->y
                                          << " covers the floating window at " << floating->x << "," << floating->y;
  EXPECT_GE(slid->x, 0);
  EXPECT_LE(slid->y + slid->height, 800);
  // The device backups' folder made in the root is listed there without the user asking:
  // the count of the root's items below the list goes up.
  ASSERT_TRUE(DemoCloud().Tree().contains(kBackupsFolder)) << "no device backups' folder in the cloud's root";
  const auto count = PageElement(*main, "ChooseCountStatic");
  ASSERT_TRUE(count);
  EXPECT_TRUE(WaitUntil([&] {
    return Desktop::ChangedBox(listed, Shot("root-relisted"), count->left, count->top, count->right - count->left,
                               count->bottom - count->top)
        .has_value();
  }, 60s)) << "the root does not list the new folder";
  ClickIn(*slid, 160, 60);  // inside the tab it narrows to, below its close button

  const auto dialog = Screen().WaitForWindow(kDialogTitle, {}, 30s);
  ASSERT_TRUE(dialog) << "the photo backup dialog did not open";
  std::this_thread::sleep_for(3s);  // the first thumbnails
  Shot("thumbnails");
  ClickIn(*dialog, kStartX, kStartY);

  ASSERT_TRUE(WaitUntil([&] { return CloudPictures().size() >= kPictures / 3; }, 180s)) << CloudPictures().size();
  Mount(false);  // pulled out midway: the rest goes up from the cache
  Shot("uploading");
  const auto result = Screen().WaitForWindow(kResultTitle, {}, 300s);
  ASSERT_TRUE(result) << "no result dialog; " << CloudPictures().size() << " pictures up";
  Shot("result");
  EXPECT_EQ(CloudPictures(), Expected());
  EXPECT_FALSE(DemoCloud().Tree().contains(std::string(kDeviceFolder) + "notes.txt"));
  EXPECT_FALSE(DemoCloud().Tree().contains(std::string(kDeviceFolder) + "link.png"));

  const std::size_t uploads = CloudPictures().size();
  Mount(true);  // plugged in again: nothing new to offer
  EXPECT_FALSE(Screen().WaitForWindow(kPopupTitle, {}, 20s)) << "a second pop-up came";
  EXPECT_EQ(CloudPictures().size(), uploads);
}

}  // namespace
}  // namespace journey
