/*
 * Checks how CTrackClassifier boils the raw file events of a time window down to a few change
 * records. A table case builds a folder on disk, takes the snapshot, then plays its steps, each of
 * which changes the disk and afterwards reports the matching event with a rising tick. Outcome
 * flushes the classifier and turns the records into short texts to compare with the expected list.
 * Two further tests call the classifier directly, for files held back by a check and for hidden
 * files.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "FileSystemTracker/TrackClassifier.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// One step of a case: the change on disk, then the event the tracker would hand on.
struct Step {
  // Gets the root as UTF-8 for the file system calls, while event gets the same root as wide text
  // for the classifier.
  std::function<void(const std::string& root)> change;
  std::function<void(CTrackClassifier& c, const std::wstring& root, std::int64_t tick)> event;
};

struct Case {
  const char* name;
  std::vector<std::string> files;  // made before the snapshot ("dir/" for a folder)
  std::vector<Step> steps;
  // Having a filter at all alters the result: a file deleted and made again comes out as one
  // FCHG_MOD3 with a filter, but as FCHG_DEL and FCHG_NEW without one.
  bool filter;                        // with a filter that keeps everything
  std::vector<std::string> expected;  // "TYPE path" in time order (the path where it is now)
};

// An empty relative path gives the root without a trailing slash. Text depends on that when it
// cuts the root and one separator off a path.
std::wstring W(const std::string& root, const std::string& relative) {
  return plat::FromUtf8(relative.empty() ? root : root + "/" + relative);
}

// Missing parent folders are made too, so a case can list x/a.txt without x/. The default content
// is one byte, which lets a case replace it with another byte of equal length.
void Make(const std::string& root, const std::string& relative, const std::string& bytes = "x") {
  const std::string path = root + "/" + relative;
  if (relative.ends_with("/")) {
    fs::create_directories(path);
  } else {
    fs::create_directories(fs::path(path).parent_path());
    support::WriteFile(path, bytes);
  }
}

Step Create(const std::string& relative, const std::string& bytes = "x") {
  // Captures by value, since both functions run long after the arguments of Create are gone.
  return {[=](const std::string& root) { Make(root, relative, bytes); },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            // Strips the slash that marks a folder: d/ is made on disk but reported as root/d, the
            // same spelling as the parent of d/1.txt.
            c.Added(root + L"/" +
                        plat::FromUtf8(relative.ends_with("/") ? relative.substr(0, relative.size() - 1) : relative),
                    tick);
          }};
}

Step Write(const std::string& relative, const std::string& bytes) {
  return {[=](const std::string& root) {
            support::WriteFile(root + "/" + relative, bytes);
            // Sets the write time to a moment in 2033 plus the length, leaving the access time
            // alone. Writing "changed" gives 2000000007, so the time differs from the snapshot's
            // even if both writes fall into one tick of the file clock.
            const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(2000000000 + bytes.size()), 0}};
            utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, 0);
          },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            c.Modified(root + L"/" + plat::FromUtf8(relative), tick);
          }};
}

// Other bytes of the same length with the write time put back, as cp -p over the file leaves
// it; only the inode's change time tells.
Step CopyKeepingTime(const std::string& relative, const std::string& bytes) {
  return {[=](const std::string& root) {
            // The word struct is needed because a function called stat hides the type's plain
            // name.
            struct stat info {};
            // A failed assertion leaves only this lambda; the step's event is still sent and the
            // test is marked as failed.
            ASSERT_EQ(::stat((root + "/" + relative).c_str(), &info), 0);
            // Without the wait the new change time could equal the old one, and nothing would tell
            // the copy apart. The parent of the root is used, so the probe leaves the tracked
            // folder alone.
            ASSERT_TRUE(support::AwaitFileClockTick(fs::path(root).parent_path().string()));
            support::WriteFile(root + "/" + relative, bytes);
            const timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
            utimensat(AT_FDCWD, (root + "/" + relative).c_str(), times, 0);
          },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            c.Modified(root + L"/" + plat::FromUtf8(relative), tick);
          }};
}

// The caller has to say whether it was a folder, as the item is already gone from disk when the
// event is sent.
Step Delete(const std::string& relative, bool dir = false) {
  return {[=](const std::string& root) { fs::remove_all(root + "/" + relative); },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            c.Removed(root + L"/" + plat::FromUtf8(relative), dir, tick);
          }};
}

Step Rename(const std::string& from, const std::string& to) {
  return {[=](const std::string& root) { fs::rename(root + "/" + from, root + "/" + to); },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            c.Renamed(root + L"/" + plat::FromUtf8(from), root + L"/" + plat::FromUtf8(to), tick);
          }};
}

// A move between folders seen as a removal and an addition, as it is when the two halves of
// a move do not come as one rename.
Step MoveApart(const std::string& from, const std::string& to) {
  return {[=](const std::string& root) { fs::rename(root + "/" + from, root + "/" + to); },
          [=](CTrackClassifier& c, const std::wstring& root, std::int64_t tick) {
            c.Removed(root + L"/" + plat::FromUtf8(from), false, tick);
            // One tick later keeps the halves in order and still below the next step, which is 10
            // further on: 1010 and 1011, then 1020.
            c.Added(root + L"/" + plat::FromUtf8(to), tick + 1);
          }};
}

// Uses the new place when the record has one and the old place otherwise, as for a deletion. The
// path must lie below the root: with root /t/w, /t/w/x/a.txt is cut to x/a.txt. Renames also name
// where the item came from.
std::string Text(const TrackChangeRecord& r, const std::wstring& root) {
  const std::wstring& parent = r.NewName.empty() ? r.Parent : r.NewParent;
  const std::wstring& name = r.NewName.empty() ? r.OldName : r.NewName;
  std::string out =
      plat::ToUtf8(TrackChangeName(r.Type)) + " " + plat::ToUtf8((parent + L"/" + name).substr(root.size() + 1));
  if (r.Type == FCHG_RNAME || r.Type == DCHG_RNAME)
    out += " from " + plat::ToUtf8((r.Parent + L"/" + r.OldName).substr(root.size() + 1));
  return out;
}

std::vector<std::string> Outcome(const Case& c) {
  support::TempDir dir;
  // A folder inside the temporary one, so that its parent can serve CopyKeepingTime without
  // touching tracked content.
  const std::string root = dir.File("w");
  fs::create_directories(root);
  for (const std::string& file : c.files) Make(root, file);
  CTrackClassifier classifier(W(root, ""), true);
  // Must follow the making of the case's files and precede the steps: what the snapshot holds
  // counts as already there, and what comes later is a change.
  ScanFolderInto(W(root, ""), classifier.Snapshot(), nullptr);
  std::int64_t tick = 1000;
  for (const Step& step : c.steps) {
    step.change(root);
    // The change comes first, so the disk already shows the new state when the classifier hears of
    // it. The first event has tick 1010.
    step.event(classifier, W(root, ""), tick += 10);
  }
  const CTrackClassifier::Filter keep = [](TrackChangeRecord*) { return 0; };
  const TrackChangeList list = classifier.Flush({}, c.filter ? keep : CTrackClassifier::Filter());
  std::vector<std::string> out;
  for (const TrackChangeRecord& record : list) out.push_back(Text(record, W(root, "")));
  // Nothing is held back here, so a single flush has to leave the classifier empty.
  EXPECT_FALSE(classifier.HasPending()) << c.name;
  return out;
}

// The debounced window of a folder, one case per row: what the raw events of the window
// come to once flushed.
TEST(TrackClassifierTest, WindowsComeToTheirChanges) {
  // Records are ordered by when an item first appeared in the window. In the last row y/2.txt is
  // made at 1010, x/1.txt at 1020 and y/2.txt written again at 1030, yet y/2.txt stays first. A
  // chain of renames keeps its first old name and its last new one, and a folder's record stands
  // for the files made or deleted with it.
  const Case cases[] = {
      {"made and written", {}, {Create("a.txt"), Write("a.txt", "more")}, false, {"FCHG_NEW a.txt"}},
      {"made and deleted", {}, {Create("a.txt"), Delete("a.txt")}, false, {}},
      {"replaced, with filter", {"a.txt"}, {Delete("a.txt"), Create("a.txt", "other size")}, true, {"FCHG_MOD3 a.txt"}},
      {"replaced, no filter",
       {"a.txt"},
       {Delete("a.txt"), Create("a.txt", "other size")},
       false,
       {"FCHG_DEL a.txt", "FCHG_NEW a.txt"}},
      {"folder made with files", {}, {Create("d/"), Create("d/1.txt"), Create("d/2.txt")}, false, {"DCHG_NEW d"}},
      {"folder deleted with files",
       {"d/1.txt", "d/2.txt"},
       {Delete("d/1.txt"), Delete("d/2.txt"), Delete("d", true)},
       false,
       {"DCHG_DEL d"}},
      {"renamed twice",
       {"a.txt"},
       {Rename("a.txt", "b.txt"), Rename("b.txt", "c.txt")},
       false,
       {"FCHG_RNAME c.txt from a.txt"}},
      {"renamed back", {"a.txt"}, {Rename("a.txt", "b.txt"), Rename("b.txt", "a.txt")}, false, {}},
      {"new file renamed", {}, {Create("a.txt"), Rename("a.txt", "b.txt")}, false, {"FCHG_NEW b.txt"}},
      {"moved between folders",
       {"x/a.txt", "y/"},
       {MoveApart("x/a.txt", "y/a.txt")},
       false,
       {"FCHG_RNAME y/a.txt from x/a.txt"}},
      {"content changed", {"a.txt"}, {Write("a.txt", "changed")}, false, {"FCHG_MOD3 a.txt"}},
      {"copied over, write time kept", {"a.txt"}, {CopyKeepingTime("a.txt", "y")}, false, {"FCHG_MOD3 a.txt"}},
      {"two folders in time order",
       {"x/", "y/"},
       {Create("y/2.txt"), Create("x/1.txt"), Write("y/2.txt", "again")},
       false,
       {"FCHG_NEW y/2.txt", "FCHG_NEW x/1.txt"}},
  };
  // A mismatch does not stop the loop, so the remaining rows are still checked.
  for (const Case& c : cases) EXPECT_EQ(Outcome(c), c.expected) << c.name;
}

// A big new file that its writer still holds stays pending, flush after flush, until the
// check lets it go.
TEST(TrackClassifierTest, HeldFileWaitsForALaterFlush) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path());
  // No snapshot is taken, so both files count as new.
  CTrackClassifier classifier(root, true);
  support::WriteFile(dir.File("big.bin"), "0123456789");
  support::WriteFile(dir.File("small.bin"), "1");
  classifier.Added(root + L"/big.bin", 1);
  classifier.Added(root + L"/small.bin", 2);
  bool writing = true;
  // Captures writing by reference, so clearing the flag further down changes the answer of the
  // same check at the last flush.
  const auto hold = [&](const std::wstring& path, const TrackAttr&) { return writing && path.ends_with(L"big.bin"); };
  TrackChangeList first = classifier.Flush(hold, {});
  // The held file does not block the other one, although its event came earlier.
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].NewName, L"small.bin");
  EXPECT_TRUE(classifier.HasPending());
  // Nothing comes out twice: small.bin is done with, and big.bin is still held.
  EXPECT_TRUE(classifier.Flush(hold, {}).empty());
  writing = false;
  // No further event is needed; the pending entry alone brings the file out once the check lets
  // go.
  TrackChangeList last = classifier.Flush(hold, {});
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].NewName, L"big.bin");
  EXPECT_FALSE(classifier.HasPending());
}

// Without hidden items, a hidden file's changes are not reported.
TEST(TrackClassifierTest, HiddenItemsLeftOutUnlessAllowed) {
  support::TempDir dir;
  const std::wstring root = plat::FromUtf8(dir.Path());
  support::WriteFile(dir.File(".hidden"), "x");
  support::WriteFile(dir.File("shown"), "x");
  // The false turns hidden items off; the other tests pass true. Both files get the same kind of
  // event, so only the leading dot makes the difference.
  CTrackClassifier strict(root, false);
  strict.Added(root + L"/.hidden", 1);
  strict.Added(root + L"/shown", 2);
  const TrackChangeList list = strict.Flush({}, {});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].NewName, L"shown");
}

}  // namespace
