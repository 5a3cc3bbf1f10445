// Media in the running client: a double click on a picture opens the photo preview (zoom,
// a quarter turn, the next picture fetched ahead), on a video the video player and on an
// audio file the music player, both playing what the service serves; the video player's
// download button queues the video once.
#include "FileViewJourney.h"

namespace journey {
namespace {

constexpr Rgb kOrange{0xFF, 0x80, 0x00};
constexpr Rgb kBlue{0x20, 0x60, 0xF0};
const std::string kFolder = "media 媒体";  // lower case: the view finds what is typed without Shift
constexpr char kPreviewTitle[] = "^图片预览$";
// Where the preview puts things on the 1280 x 800 screen.
constexpr Rect kPictureBox{240, 50, 1040, 644};
constexpr int kToolbarTop = 664;
constexpr int kFirstSlot = (1280 - 220) / 2;

class MediaJourney : public FileViewJourney {
 protected:
  MediaJourney() { sound_ = true; }

  void SetUp() override {
    FileViewJourney::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(DemoCloud().MakeFolder(kFolder).empty());
    sunrise_ = DemoCloud().PutFile(kFolder + "/a-sunrise.png", PngBytes(600, 300, kOrange));
    sea_ = DemoCloud().PutFile(kFolder + "/b-sea.png", PngBytes(600, 300, kBlue));
    clip_ = DemoCloud().PutFile(kFolder + "/c-clip.mp4", FileBytes(MEDIA_DATA_DIR "/clip.mp4"));
    tone_ = DemoCloud().PutFile(kFolder + "/d-tone.mp3", FileBytes(MEDIA_DATA_DIR "/tone.mp3"));
    ASSERT_FALSE(sunrise_.empty() || sea_.empty() || clip_.empty() || tone_.empty());
  }

  void OpenMediaFolder() {
    OpenFiles();
    ASSERT_TRUE(OpenItem("media", "media-folder"));
    ASSERT_TRUE(SelectByName("a-sun", "media-listed")) << "the folder's files are not listed";
  }

  // Screenshots of step until the area differs from what it showed first: a position that
  // advances changes the time and the bar.
  bool AreaChanges(const std::string& step, const Rect& area) {
    const std::string first = Shot(step + "-first");
    return WaitUntil([&] {
      const std::string later = Shot(step + "-later");
      return Desktop::ChangedBox(first, later, area.left, area.top, area.right - area.left, area.bottom - area.top)
          .has_value();
    }, 30s);
  }

  // The notice boxes of that caption: narrower than the main window, which may bear the
  // same title.
  std::vector<WindowBox> Tips(const std::string& caption) {
    std::vector<WindowBox> boxes = Screen().Windows(caption);
    std::erase_if(boxes, [](const WindowBox& w) { return w.width >= kMainWidth; });
    return boxes;
  }
  // Waits for the notice box of that caption, shows it in a screenshot and clicks its OK
  // button (the focus stays with the player on top); false when none came or it stayed.
  bool AnswerTip(const std::string& caption, const std::string& step) {
    std::optional<WindowBox> box;
    if (!WaitUntil([&] {
          const std::vector<WindowBox> boxes = Tips(caption);
          if (!boxes.empty()) box = boxes.front();
          return box.has_value();
        }, 30s))
      return false;
    Shot(step);
    // A one-button box has its OK button, 72 x 26, 12 px from its right and 8 px from its
    // bottom.
    Screen().Click(box->x + box->width - 48, box->y + box->height - 21);
    return WaitUntil([&] { return Tips(caption).empty(); }, 30s);
  }
  // The transfer queue's rows of a cloud file.
  std::string Queued(const std::string& id) {
    const std::string db = FileInHome("user.db");
    const auto out = db.empty() ? std::nullopt : Sqlite(db, "SELECT COUNT(*) FROM T_TASK_ELEMENT WHERE ELEMENT_ID='" + id + "';");
    return out ? *out : std::string();
  }

  std::string sunrise_;
  std::string sea_;
  std::string clip_;
  std::string tone_;
  support::TempDir downloads_;
};

// The picture shows large over the whole screen; the next one is fetched meanwhile. The
// wheel zooms in, the turn button stands the picture up, the right arrow shows the next
// picture and Esc closes the preview.
TEST_F(MediaJourney, PicturePreview) {
  OpenMediaFolder();
  const std::vector<std::string> before = Screen().VisibleWindowIds();
  ASSERT_TRUE(OpenItem("a-sun", "sunrise"));
  const auto preview = Screen().WaitForNewWindow(before, [](const WindowBox& w) { return w.width >= 1280; }, 60s);
  ASSERT_TRUE(preview) << "no preview over the screen";
  const std::string shown = ShotWhen("preview", [](const ScreenPicture& picture) {
    return picture.Share(Rect{340, 197, 940, 497}, Near(kOrange, 40)) > 0.8;
  });
  ASSERT_FALSE(shown.empty()) << "the picture is not shown fitted in the middle";
  EXPECT_GT(ScreenPicture(shown).Share(Rect{0, 0, 1280, 40}, DarkerThan(60)), 0.5) << "the screen is not darkened";
  EXPECT_TRUE(WaitUntil([&] { return Requested("/thumbnail/" + sea_, "size=big"); })) << "the next picture was not fetched ahead";

  Screen().MoveTo(640, 347);
  for (int turn = 0; turn < 3; ++turn) Screen().Click(640, 347, 4);
  EXPECT_FALSE(ShotWhen("zoomed", [](const ScreenPicture& picture) {
                 const auto box = picture.Bounds(kPictureBox, Near(kOrange, 40));
                 return box && box->right - box->left > 700;
               }).empty()) << "the wheel did not zoom in";

  Screen().Click(kFirstSlot + 38 + 15, kToolbarTop + 15);  // turn clockwise
  EXPECT_FALSE(ShotWhen("turned", [](const ScreenPicture& picture) {
                 const auto box = picture.Bounds(kPictureBox, Near(kOrange, 40));
                 return box && box->bottom - box->top > box->right - box->left;
               }).empty()) << "the picture did not turn";

  Screen().Key({"Right"});
  EXPECT_FALSE(ShotWhen("next", [](const ScreenPicture& picture) {
                 return picture.Share(Rect{340, 197, 940, 497}, Near(kBlue, 40)) > 0.8;
               }).empty()) << "the next picture is not shown";
  Screen().Key({"Escape"});
  EXPECT_TRUE(WaitUntil([&] { return Screen().Windows(kPreviewTitle).empty(); })) << "Esc did not close the preview";
}

// The video plays in the video player from the service, its position advancing; the
// audio file plays in the music player the same way.
TEST_F(MediaJourney, VideoAndAudioPlay) {
  OpenMediaFolder();
  ASSERT_TRUE(OpenItem("c-clip", "clip"));
  const auto video = Screen().WaitForWindow("^c-clip\\.mp4$", {}, 60s);
  ASSERT_TRUE(video) << "no video player";
  EXPECT_TRUE(WaitUntil([&] { return Requested("/media/" + clip_); })) << "the video was not fetched";
  EXPECT_TRUE(AreaChanges("video", Rect{video->x + 40, video->y + video->height - 40, video->x + 500,
                                        video->y + video->height}))
      << "the video's position does not advance";
  Screen().Click(video->x + video->width - 23, video->y + 17);  // its close button

  ASSERT_TRUE(OpenItem("d-tone", "tone"));
  const auto audio = Screen().WaitForWindow("^d-tone\\.mp3$", {}, 60s);
  ASSERT_TRUE(audio) << "no music player";
  EXPECT_TRUE(WaitUntil([&] { return Requested("/media/" + tone_); })) << "the audio file was not fetched";
  EXPECT_TRUE(AreaChanges("audio", Rect{audio->x + 60, audio->y + 26, audio->x + audio->width - 4,
                                        audio->y + audio->height - 4}))
      << "the song's position does not advance";
}

// The video player's download button queues the video once: the first press says
// "已加入下载队列"; a second press while the video is in the download list says
// "该文件已经加入下载列表" and queues nothing more.
TEST_F(MediaJourney, VideoDownloadQueuedOnce) {
  OpenMediaFolder();
  ASSERT_TRUE(SetDownloadFolder(downloads_.Path())) << "the account's store did not come";
  // The video's bytes are held back, so that it stays in the download list.
  ASSERT_TRUE(Service().AddFault(support::EmulatorFault::Delay("/lumoraApp/transfer/download/*", 120000).Always()));
  ASSERT_TRUE(OpenItem("c-clip", "clip"));
  const auto video = Screen().WaitForWindow("^c-clip\\.mp4$", {}, 60s);
  ASSERT_TRUE(video) << "no video player";
  // The download button, second from the right in the movie's bottom bar.
  const int x = video->x + video->width - 58;
  const int y = video->y + video->height - 20;
  // Pressed again while no box came: a press in the moment the player is made topmost is
  // lost.
  EXPECT_TRUE(WaitUntil(
      [&] {
        Screen().Click(x, y);
        return WaitUntil([&] { return !Tips("^下载 c-clip\\.mp4$").empty() || !Tips("^Tessaly管家$").empty(); }, 5s);
      },
      30s));
  ASSERT_TRUE(AnswerTip("^下载 c-clip\\.mp4$", "queued")) << "the first press did not queue the video";
  EXPECT_TRUE(WaitUntil([&] { return Queued(clip_) == "1\n"; })) << "the video is not in the transfer queue";
  Screen().Click(x, y);
  EXPECT_TRUE(AnswerTip("^Tessaly管家$", "already-queued")) << "the second press did not say the video is queued";
  EXPECT_TRUE(Tips("^下载 c-clip\\.mp4$").empty()) << "the second press queued the video again";
  EXPECT_EQ(Queued(clip_), "1\n");
}

}  // namespace
}  // namespace journey
