#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include "plat/Folders.h"
#include "support/TempHome.h"

namespace {

struct Outcome {
  int exitCode = -1;
  QByteArray errors;
};

Outcome SkinView(const QStringList& arguments) {
  QProcess process;
  process.setProgram(QString::fromStdString(plat::JoinPath(plat::ProgramDir(), "skinview")));
  process.setArguments(arguments);
  process.start();
  if (!process.waitForFinished(60000)) return {};
  return {process.exitCode(), process.readAllStandardError()};
}

}  // namespace

// skinview renders the sample form to a PNG of the form's size, with the title band and
// body of the palette where the form puts them.
TEST(SkinView, RendersTheSampleFormAtItsSize) {
  support::TempDir dir;
  const QString out = QString::fromStdString(dir.File("sample.png"));
  const Outcome run = SkinView({"SampleSkin/SampleDUI", out});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage image(out);
  EXPECT_EQ(image.size(), QSize(400, 300));
  EXPECT_EQ(image.pixelColor(100, 5), QColor(0x6C, 0x00, 0xB6));
  EXPECT_EQ(image.pixelColor(200, 40), QColor(0xFD, 0xFD, 0xFD));
}

// A form file named by its path renders too; unknown forms, skins and bad arguments fail
// with their own exit codes.
TEST(SkinView, FormsByPathAndFailures) {
  support::TempDir dir;
  const std::string formFile = plat::JoinPath(plat::ProgramDir(), "SampleSkin/SampleDUI.xml");
  EXPECT_EQ(SkinView({QString::fromStdString(formFile), QString::fromStdString(dir.File("a.png"))}).exitCode, 0);
  EXPECT_FALSE(QImage(QString::fromStdString(dir.File("a.png"))).isNull());
  EXPECT_EQ(SkinView({"SampleSkin/NoSuchDUI", QString::fromStdString(dir.File("b.png"))}).exitCode, 2);
  EXPECT_EQ(SkinView({"NoSkin/SampleDUI", QString::fromStdString(dir.File("c.png"))}).exitCode, 2);
  EXPECT_EQ(SkinView({}).exitCode, 1);
  EXPECT_EQ(SkinView({"SampleSkin/SampleDUI", QString::fromStdString(dir.File("no/such/dir/d.png"))}).exitCode, 3);
}

// Texts given as NAME=TEXT are shown in their elements; an element the form lacks fails.
TEST(SkinView, ShowsTextsInElements) {
  support::TempDir dir;
  const QString plain = QString::fromStdString(dir.File("plain.png"));
  const QString texted = QString::fromStdString(dir.File("texted.png"));
  ASSERT_EQ(SkinView({"SampleSkin/SampleDUI", plain}).exitCode, 0);
  const Outcome run = SkinView({"SampleSkin/SampleDUI", texted, "CaptionStatic=已使用1M，共10G"});
  ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
  const QImage before(plain);
  const QImage after(texted);
  ASSERT_EQ(before.size(), after.size());
  EXPECT_NE(before.copy(10, 8, 250, 23), after.copy(10, 8, 250, 23)) << "the caption did not change";
  EXPECT_EQ(before.copy(0, 100, 400, 200), after.copy(0, 100, 400, 200)) << "elsewhere changed";
  EXPECT_EQ(SkinView({"SampleSkin/SampleDUI", texted, "NoSuchStatic=x"}).exitCode, 2);
  EXPECT_EQ(SkinView({"SampleSkin/SampleDUI", texted, "CaptionStatic"}).exitCode, 2);
}
