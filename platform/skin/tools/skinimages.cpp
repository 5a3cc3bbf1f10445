// Draws the skins' pictures from the image table into the program folder:
//   skinimages TABLE OUTDIR
// Exit codes: 0 done, 1 usage, 2 the table is unreadable or malformed, 3 a picture could
// not be drawn or written.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <iostream>

#include "ImagePainter.h"
#include "ImageTable.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace {

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

bool WritePng(const QImage& image, const std::string& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return false;
  if (plat::MakeDirs(FolderOf(path)) != 0) return false;
  return plat::AtomicWriteFile(path, std::string_view(bytes.constData(), bytes.size())) == plat::ERROR_SUCCESS;
}

int Draw(const skintools::ImageRow& row, const std::string& outDir) {
  QImage image;
  std::string error;
  if (!skintools::PaintImage(row, &image, &error)) {
    std::cerr << "skinimages: line " << row.line << ": " << error << "\n";
    return 3;
  }
  if (!WritePng(image, plat::JoinPath(outDir, row.path))) {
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
