// Media in the running client: a double click on a picture opens the photo preview (zoom,
// a quarter turn, the next picture fetched ahead), on a video the video player and on an
// audio file the music player, both playing what the service serves.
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

  std::string sunrise_;
  std::string sea_;
  std::string clip_;
  std::string tone_;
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

}  // namespace
}  // namespace journey
