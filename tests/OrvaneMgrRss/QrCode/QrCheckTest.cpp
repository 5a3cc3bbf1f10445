// The encoder checked against two independent tools: segno builds the same matrix for the
// same version, mask and mode, and zbarimg reads qr-bmp's pictures back to their text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "QrCode/CQRCodeEncoder.h"
#include "support/ProgramRun.h"

namespace {

// RunMode indexes this table, so the order must stay 0 numeric, 1 alphanumeric, 2 byte; the name
// goes to the segno script.
const char* const kModeNames[] = {"numeric", "alphanumeric", "byte"};

// Mixed segments long enough for the second count-indicator group and unequal blocks.
std::string Mixed() {
  std::string text;
  for (int i = 0; text.size() < 400; ++i) text += "ITEM " + std::to_string(1000003LL * i * i) + " rss/page?" + std::to_string(i);
  return text;
}

std::string Largest() {
  std::string text;
  while (text.size() < 2953) text += "https://share.example.cn/rss/portal?path=folder-";
  // Whole copies overshoot, so the surplus is cut to exactly 2953 bytes, the most a version 40
  // symbol of level L holds in byte mode.
  return text.substr(0, 2953);
}

// ASCII (one with a numeric tail), digits only, CJK in UTF-8, the capacity edges of versions 5
// and 6, mixed segments, the largest text.
const std::string kTexts[] = {
    "https://share.example.cn/rss/portal/key?path=20131015",
    "HTTPS://X.CN/ABC-123",
    "https://x.cn/?id=0123456789012345678901234567&T=ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    std::string(60, '9'),
    "\xE8\xAE\xA2\xE9\x98\x85\xE5\x8F\xB7\xEF\xBC\x9A\xE5\x88\x86\xE4\xBA\xAB\xE5\x88\xB0\xE5\xBE\xAE\xE4\xBF\xA1",
    std::string(106, 'a'),
    std::string(107, 'b'),
    std::string(134, 'c'),
    Mixed(),
    Largest(),
};

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned loop variable keeps bytes from 0x80 up positive, so both indexes stay within 0 to
  // 15: 0xE8 gives "e8".
  for (unsigned char c : bytes) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

// A probe that does not exit with 0 counts as a failure, not as a skipped test, and the message
// names the package to install.
void RequireTool(const std::vector<std::string>& probe, const char* package) {
  ASSERT_EQ(support::RunProgram(probe).exitCode, 0) << "the Debian package " << package
                                                    << " is missing: run scripts/deps";
}

TEST(QrCheckTest, MatrixEqualsSegnosForTheSameVersionMaskAndMode) {
  RequireTool({"/usr/bin/python3", "-c", "import segno"}, "python3-segno");
  for (const auto& text : kTexts) {
    auto encoder = std::make_unique<CQRCodeEncoder>();
    ASSERT_TRUE(encoder->Encode(text.c_str()));
    // One line of 0 and 1 digits per row, each ended by a newline; the script's output has to
    // match it byte for byte.
    std::string ours;
    for (int y = 0; y < encoder->Size(); ++y) {
      for (int x = 0; x < encoder->Size(); ++x) ours += char('0' + encoder->Module(x, y));
      ours += '\n';
    }
    std::vector<std::string> segno = {"/usr/bin/python3", QR_SEGNO_SCRIPT, std::to_string(encoder->Version())};
    // Runs lie end to end in the text, so each starts where the lengths before it add up: runs of
    // 17 and 28 bytes start at 0 and 17. Each becomes one "mode:hex" argument, which carries the
    // bytes of CJK text as plain ASCII.
    for (int run = 0, at = 0; run < encoder->RunCount(); at += encoder->RunLength(run++))
      segno.push_back(kModeNames[encoder->RunMode(run)] + (":" + Hex(text.substr(at, encoder->RunLength(run)))));
    const auto theirs = support::RunProgram(segno);
    ASSERT_EQ(theirs.exitCode, 0) << text;
    EXPECT_EQ(ours, theirs.output) << text << " (version " << encoder->Version() << ")";
  }
}

TEST(QrCheckTest, ZbarimgReadsEveryPictureBackToItsText) {
  RequireTool({"sh", "-c", "command -v zbarimg"}, "zbar-tools");
  // The process id keeps test processes running side by side from overwriting each other's
  // picture.
  const std::string picture = testing::TempDir() + "qr-check-" + std::to_string(::getpid()) + ".bmp";
  for (const auto& text : kTexts) {
    ASSERT_EQ(support::RunProgram({support::ProgramFile("qr-bmp"), text, picture}).exitCode, 0) << text;
    // --raw drops the symbology prefix and -Sbinary leaves the bytes unconverted, so the output
    // can be compared with the text directly.
    const auto read = support::RunProgram({"zbarimg", "--quiet", "--raw", "-Sbinary", picture});
    ASSERT_EQ(read.exitCode, 0) << text;
    EXPECT_EQ(read.output, text);
  }
  std::filesystem::remove(picture);
}

// Exit code 1 stands for a text that cannot be encoded, here one byte over the limit or empty, and
// 2 for a missing picture argument; none of the three runs may leave a file.
TEST(QrCheckTest, ToolRefusesTextsThatFitNoSymbol) {
  const std::string picture = testing::TempDir() + "qr-none-" + std::to_string(::getpid()) + ".bmp";
  EXPECT_EQ(support::RunProgram({support::ProgramFile("qr-bmp"), std::string(2954, 'z'), picture}).exitCode, 1);
  EXPECT_EQ(support::RunProgram({support::ProgramFile("qr-bmp"), "", picture}).exitCode, 1);
  EXPECT_EQ(support::RunProgram({support::ProgramFile("qr-bmp"), "only-text"}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
