/*
 * Feeds CLoadingPicture image files written to a temporary folder and checks the frames it hands
 * back. The GIF bytes are put together in memory, so the frame count and colours are known
 * exactly; the still picture comes from a drawing helper. One test covers an animation, the other
 * a single image followed by two loads that must fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DrawnTestSupport.h"
#include "mfcctrl/ViewWnd/LoadingPicture.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

// A 1 x 1 GIF of two frames: white, then black.
std::vector<unsigned char> TwoFrameGif() {
  std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                                    0xFF, 0xFF, 0xFF, 0, 0, 0};
  // The two frames differ in this one byte alone, so a single block layout serves both.
  for (unsigned char code : {0x44, 0x4C}) {  // LZW of index 0, then of index 1
    const unsigned char frame[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,
                                   2, 2, code, 1, 0};
    gif.insert(gif.end(), std::begin(frame), std::end(frame));
  }
  gif.push_back(0x3B);
  return gif;
}

class LoadingPictureTest : public ::testing::Test {
 protected:
  std::wstring Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    // The stream is a temporary: it closes at the end of this statement, so the bytes are on disk
    // before the path goes to Load.
    std::ofstream(dir.File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
    return plat::FromUtf8(dir.File(name));
  }
  support::TempDir dir;
};

// Every frame is decoded once; frame indexes wrap round the frame count.
TEST_F(LoadingPictureTest, DecodesEveryFrame) {
  CLoadingPicture picture;
  ASSERT_TRUE(picture.Load(Write("LoadingImg.gif", TwoFrameGif())));
  ASSERT_EQ(picture.FrameCount(), 2);
  EXPECT_TRUE(drawntest::Near(picture.Frame(0)->GetPixel(0, 0), plat::ui::RGB(255, 255, 255)));
  EXPECT_TRUE(drawntest::Near(picture.Frame(1)->GetPixel(0, 0), plat::ui::RGB(0, 0, 0)));
  // 11 modulo 2 frames is 1; comparing pointers shows that the same decoded frame comes back.
  EXPECT_EQ(picture.Frame(11), picture.Frame(1));
}

TEST_F(LoadingPictureTest, StillAndMissingPictures) {
  CLoadingPicture picture;
  drawntest::WriteSolidImage(dir.File("still.png"), 32, 32, plat::ui::RGB(10, 20, 30));
  ASSERT_TRUE(picture.Load(plat::FromUtf8(dir.File("still.png"))));
  EXPECT_EQ(picture.FrameCount(), 1);
  EXPECT_EQ(picture.Frame(7), picture.Frame(0));
  // The same object held the PNG until now, so a failed load must also drop the earlier picture.
  EXPECT_FALSE(picture.Load(plat::FromUtf8(dir.File("none.gif"))));
  EXPECT_EQ(picture.Frame(0), nullptr);
  EXPECT_FALSE(picture.Load(Write("text.gif", {'n', 'o', 't'})));
  EXPECT_EQ(picture.FrameCount(), 0);
}

}  // namespace
