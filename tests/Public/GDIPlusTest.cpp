#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "mfcctrl/GDIPlus.h"

static_assert(std::has_virtual_destructor_v<CGDIPlus>);

// Each construction replaces the process-wide token with a fresh non-zero one of its own
// start-up; destruction shuts down without clearing it.
TEST(CGDIPlus, ConstructionStoresTheTokenOfItsStartUp) {
  auto first = std::make_unique<CGDIPlus>();
  const plat::ULONG_PTR firstToken = CGDIPlus::Token();
  EXPECT_NE(firstToken, 0u);
  {
    CGDIPlus second;
    EXPECT_NE(CGDIPlus::Token(), 0u);
    EXPECT_NE(CGDIPlus::Token(), firstToken);
  }
  const plat::ULONG_PTR secondToken = CGDIPlus::Token();
  EXPECT_NE(secondToken, firstToken);
  first.reset();
  EXPECT_EQ(CGDIPlus::Token(), secondToken);
}
