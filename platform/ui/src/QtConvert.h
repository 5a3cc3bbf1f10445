#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <string>

#include "plat/ui/Color.h"
#include "plat/ui/Geometry.h"

// Conversions between the layer's value types and Qt's.
namespace plat::ui {

inline QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
inline RECT FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
inline QPoint ToQPoint(POINT p) { return QPoint(p.x, p.y); }
inline POINT FromQPoint(const QPoint& p) { return {p.x(), p.y()}; }
inline QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b, c.a); }
inline QString ToQString(const std::wstring& s) { return QString::fromStdWString(s); }

// Straight-alpha colour of a premultiplied pixel.
Color FromPremultiplied(unsigned int argb);

}  // namespace plat::ui
