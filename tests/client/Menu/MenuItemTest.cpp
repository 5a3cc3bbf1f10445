#include <gtest/gtest.h>

#include "Menu/MenuItem.h"

namespace {

MenuItem Item(int id, std::vector<MenuItem> subItems = {}) {
  MenuItem item;
  item.id = id;
  item.text = L"item " + std::to_wstring(id);
  item.subItems = std::move(subItems);
  return item;
}

// Ids of the tree in depth-first order, sub-items in brackets.
std::wstring Shape(const std::vector<MenuItem>& list) {
  std::wstring out;
  for (const MenuItem& item : list) {
    out += std::to_wstring(item.id);
    if (!item.subItems.empty()) out += L"[" + Shape(item.subItems) + L"]";
    out += L" ";
  }
  return out;
}

}  // namespace

// Append (to the list for key 0, else to the keyed item at any depth), replace and remove
// find their target depth first; a missing id or key changes nothing and reports false.
TEST(MenuItemOps, ModifyByIdAtAnyDepth) {
  struct Case {
    MenuItem item;
    MenuItemOp op;
    int key;
    bool done;
    std::wstring shape;
  };
  MenuItem renamed = Item(21);
  renamed.text = L"renamed";
  const Case cases[] = {
      {Item(4), MenuItemOp::Append, 0, true, L"1 2[21 22[221 ] ] 3 4 "},
      {Item(23), MenuItemOp::Append, 2, true, L"1 2[21 22[221 ] 23 ] 3 "},
      {Item(222), MenuItemOp::Append, 22, true, L"1 2[21 22[221 222 ] ] 3 "},
      {Item(9), MenuItemOp::Append, 77, false, L"1 2[21 22[221 ] ] 3 "},
      {renamed, MenuItemOp::Replace, 0, true, L"1 2[21 22[221 ] ] 3 "},
      {Item(77), MenuItemOp::Replace, 0, false, L"1 2[21 22[221 ] ] 3 "},
      {Item(221), MenuItemOp::Remove, 0, true, L"1 2[21 22 ] 3 "},
      {Item(2), MenuItemOp::Remove, 0, true, L"1 3 "},
      {Item(77), MenuItemOp::Remove, 0, false, L"1 2[21 22[221 ] ] 3 "},
  };
  for (const Case& c : cases) {
    std::vector<MenuItem> tree{Item(1), Item(2, {Item(21), Item(22, {Item(221)})}), Item(3)};
    EXPECT_EQ(ModifyMenuItem(tree, c.item, c.op, c.key), c.done) << c.item.id;
    EXPECT_EQ(Shape(tree), c.shape) << c.item.id;
    if (c.op == MenuItemOp::Replace && c.done) {
      EXPECT_EQ(FindMenuItem(tree, c.item.id)->text, c.item.text);
    }
  }
}

// Finding searches sub-items depth first and gives null for an unknown id.
TEST(MenuItemOps, FindSearchesSubItems) {
  std::vector<MenuItem> tree{Item(1, {Item(11, {Item(111)})}), Item(2)};
  ASSERT_NE(FindMenuItem(tree, 111), nullptr);
  EXPECT_EQ(FindMenuItem(tree, 111)->text, L"item 111");
  EXPECT_EQ(FindMenuItem(tree, 2)->id, 2);
  EXPECT_EQ(FindMenuItem(tree, 5), nullptr);
}
