// Draws the skins' pictures from the image table into the program folder:
//   skinimages TABLE OUTDIR
// Exit codes: 0 done, 1 usage, 2 the table is unreadable or malformed, 3 a picture could
// not be drawn or written.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <iostream>

#include "GifWriter.h"
#include "ImagePainter.h"
#include "ImageTable.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace {

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The file's bytes in the format its extension names; a bitmap is opaque, over white.
std::string Encode(const std::vector<QImage>& frames, int delayCs, skintools::ImageKind kind) {
  if (kind == skintools::ImageKind::kGif) return skintools::EncodeGif(frames, delayCs);
  QImage image = skintools::JoinFrames(frames);
  if (kind == skintools::ImageKind::kBmp) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, image);
    image = opaque;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, kind == skintools::ImageKind::kBmp ? "BMP" : "PNG")) return {};
  return std::string(bytes.constData(), bytes.size());
}

bool WriteWhole(const std::string& bytes, const std::string& path) {
  if (bytes.empty() || plat::MakeDirs(FolderOf(path)) != 0) return false;
  return plat::AtomicWriteFile(path, bytes) == plat::ERROR_SUCCESS;
}

int Draw(const skintools::ImageRow& row, const std::string& outDir) {
  std::vector<QImage> frames;
  int delayCs = 0;
  std::string error;
  if (!skintools::PaintFrames(row, &frames, &delayCs, &error)) {
    std::cerr << "skinimages: line " << row.line << ": " << error << "\n";
    return 3;
  }
  if (!WriteWhole(Encode(frames, delayCs, skintools::PictureKind(row.path)), plat::JoinPath(outDir, row.path))) {
    std::cerr << "skinimages: cannot write " << row.path << "\n";
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: skinimages TABLE OUTDIR\n";
    return 1;
  }
  QGuiApplication app(argc, argv);  // the labels' fonts
  std::string text;
  std::vector<skintools::ImageRow> rows;
  std::string error = std::string(argv[1]) + ": cannot be read";
  if (plat::ReadWholeFile(argv[1], &text) != plat::ERROR_SUCCESS || !skintools::ParseImageTable(text, &rows, &error)) {
    std::cerr << "skinimages: " << error << "\n";
    return 2;
  }
  for (const skintools::ImageRow& row : rows) {
    if (int code = Draw(row, argv[2])) return code;
  }
  return 0;
}
