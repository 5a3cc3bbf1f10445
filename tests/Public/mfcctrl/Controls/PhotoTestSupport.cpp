/*
 * Writes small files for tests to load as pictures, one valid and one undecodable.
 */
#include "PhotoTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <fstream>

namespace phototest {

namespace {

QColor Q(plat::ui::COLORREF c) { return QColor(plat::ui::GetRValue(c), plat::ui::GetGValue(c), plat::ui::GetBValue(c)); }

}  // namespace

void WriteHalves(const std::string& path, int width, int height, plat::ui::COLORREF left, plat::ui::COLORREF right) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Q(right));
  QPainter painter(&image);
  // Covers the left of the fill; an odd width of 5 gives 2 columns left, 3 right.
  painter.fillRect(0, 0, width / 2, height, Q(left));
  painter.end();
  // Naming the format keeps the data PNG even under a .jpg path. A failure returns only from this
  // function.
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

void WriteGarbage(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "this is not a picture";
}

}  // namespace phototest
