#include <gtest/gtest.h>
#include <link.h>

#include <QTest>
#include <cstring>
#include <string>

#include "plat/media/Backend.h"
#include "plat/media/Player.h"

namespace {

const std::string kClip = std::string(MEDIA_DATA_DIR) + "/clip.mp4";

// Whether a library whose file name contains `name` is loaded in this process.
bool Loaded(const char* name) {
  auto visit = [](dl_phdr_info* info, size_t, void* wanted) {
    return info->dlpi_name != nullptr && std::strstr(info->dlpi_name, static_cast<const char*>(wanted)) != nullptr
               ? 1
               : 0;
  };
  return dl_iterate_phdr(visit, const_cast<char*>(name)) != 0;
}

}  // namespace

// A program linking the media layer starts without Qt Multimedia; the first question to the
// layer loads the module, and a player made then works through it.
TEST(MediaModuleTest, QtMultimediaComesWithTheFirstUse) {
  ASSERT_FALSE(Loaded("libplat_media_qt.so"));
  EXPECT_FALSE(Loaded("libQt6Multimedia.so"));
  EXPECT_FALSE(Loaded("libpulse"));

  plat::media::AudioDeviceAvailable();
  EXPECT_TRUE(Loaded("libplat_media_qt.so"));
  EXPECT_TRUE(Loaded("libQt6Multimedia.so"));

  plat::media::Player player;
  EXPECT_EQ(player.State(), plat::media::PlayerState::Stopped);
  EXPECT_EQ(player.ErrorText(), "");
  EXPECT_TRUE(player.CurrentFrame().IsNull());
}

// Through the module a clip plays: its position advances and its video frames come as
// pictures of the clip's size.
TEST(MediaModuleTest, ClipPlaysWithFrames) {
  if (!plat::media::BackendAvailable()) GTEST_SKIP() << "no media backend";
  plat::media::Player player;
  player.SetSource(kClip);
  player.Play();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player.CurrentFrame().IsNull(); }, 30000)) << player.ErrorText();
  EXPECT_EQ(player.CurrentFrame().GetWidth(), 160u);
  EXPECT_EQ(player.CurrentFrame().GetHeight(), 120u);
  EXPECT_TRUE(player.HasVideo());
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.PositionMs() > 0; }, 30000));
  player.Stop();
  EXPECT_TRUE(player.CurrentFrame().IsNull());
}
