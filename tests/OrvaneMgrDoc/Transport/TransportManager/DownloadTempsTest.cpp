#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControlFixture.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;

struct TempsCase {
  const char* name;
  int id;
  // Puts the recorded item into the state the delete finds it in.
  std::function<void(const QueuedTaskItem&)> place;
  bool removed;  // its temporary files go
};

// The temporary file of element index of a download into folder.
std::string TempOf(const std::string& folder, const QueuedTaskItem& item, int index) {
  return folder + "/." + plat::ToUtf8(item.Queue.at(index).ElementId) + ".~$vrx_tmp";
}

// Deleting a download item that does not run removes the hidden temporary files of its
// unfinished files in its folder and below; its other files stay, and so does a file a
// row names outside the item's folder. A running item's tasks remove their own.
TEST_F(ControlTest, DeleteRemovesTheTemporaryFilesOfADownload) {
  const std::vector<TempsCase> cases = {
      {"paused", 1,
       [this](const QueuedTaskItem& q) {
         AddWaiting(q);
         EXPECT_TRUE(Manager().PauseTaskItem(q.Item, false));
       },
       true},
      {"waiting", 2, [this](const QueuedTaskItem& q) { AddWaiting(q); }, true},
      {"failed", 3,
       [this](const QueuedTaskItem& q) {
         QueuedTaskItem failed = q;
         failed.Item.State = TASK_STATE_FAILED_RETRY;
         Record(failed);
       },
       true},
      {"running", 4, [this](const QueuedTaskItem& q) { RunItem(q); }, false},
  };
  support::TempDir disk;
  for (const TempsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = disk.File(std::to_string(c.id));
    const std::string sub = folder + "/sub";
    const std::string outside = disk.File("outside" + std::to_string(c.id));
    for (const std::string& dir : {sub, outside}) fs::create_directories(dir);
    QueuedTaskItem item = Download(c.id, 4);
    item.Item.DesPath = plat::FromUtf8(folder);
    for (auto& [index, element] : item.Queue) element.ElementPath = plat::FromUtf8(folder + "/");
    item.Queue.at(2).ElementPath = plat::FromUtf8(sub + "/");
    item.Queue.at(3).State = TASK_STATE_DONE;
    item.Queue.at(4).ElementPath = plat::FromUtf8(folder + "/../outside" + std::to_string(c.id) + "/");
    const std::vector<std::string> temps = {TempOf(folder, item, 1), TempOf(sub, item, 2)};
    const std::vector<std::string> kept = {folder + "/f-final", TempOf(folder, item, 3), TempOf(outside, item, 4)};
    for (const auto* files : {&temps, &kept})
      for (const std::string& file : *files) support::WriteFile(file, "part");
    c.place(item);

    EXPECT_TRUE(Manager().DelTaskItem(item.Item));

    for (const std::string& file : temps) EXPECT_EQ(!c.removed, fs::exists(file)) << file;
    for (const std::string& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  }
}

}  // namespace
