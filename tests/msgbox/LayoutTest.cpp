#include <gtest/gtest.h>

#include <string>

#include "MsgBoxLayout.h"

namespace {

// The icon flags are tested 0x20, 0x08, 0x10, 0x40 in this order; anything else gets the
// default picture.
TEST(MsgBoxLayoutTest, IconByFlags) {
  const struct {
    plat::UINT flags;
    const wchar_t* file;
  } cases[] = {
      {0x20, L"10.02-图标_01-05.png"}, {0x08, L"10.02-图标_01.png"},    {0x10, L"10.02-图标_01-07.png"},
      {0x40, L"10.02-图标_01-09.png"}, {0x00, L"10.02-图标_01.png"},    {0x30, L"10.02-图标_01-05.png"},
      {0x18, L"10.02-图标_01.png"},    {0x50, L"10.02-图标_01-07.png"}, {0x4000, L"10.02-图标_01.png"},
      {0x01, L"10.02-图标_01.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(std::wstring(msgbox::IconFileFor(c.flags)), c.file);
  }
}

// Either check-box bit shows the box; it starts checked with 0x1000, which wins over 0x2000.
TEST(MsgBoxLayoutTest, CheckBoxByFlags) {
  const struct {
    plat::UINT flags;
    bool shown;
    int checked;
  } cases[] = {
      {0x0001, false, 0}, {0x1001, true, 1}, {0x2002, true, 0}, {0x3000, true, 1}, {0x0800, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(msgbox::HasCheckBox(c.flags), c.shown);
    EXPECT_EQ(msgbox::InitialCheckState(c.flags), c.checked);
  }
}

}  // namespace
