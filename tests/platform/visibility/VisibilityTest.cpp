#include <gtest/gtest.h>

#include "VisibilityCounter.h"
#include "plat/DynamicLibrary.h"
#include "plat/Folders.h"

using namespace plat;

namespace {

using BumpFn = int (*)();

// VisibilityCounter::Instance() as the compiler names it.
constexpr const char* kInstanceSymbol = "_ZN17VisibilityCounter8InstanceEv";

// Loads a module of this test from the program folder and finds its entry.
BumpFn LoadBump(DynamicLibrary& lib, const std::string& module) {
  EXPECT_TRUE(lib.Load(JoinPath(ProgramDir(), "lib" + module + ".so"))) << lib.Error();
  return reinterpret_cast<BumpFn>(lib.Symbol("VisibilityBump"));
}

// Two modules with a class of the same name keep one instance each, and the program its own.
TEST(Visibility, SameClassInTwoModulesKeepsSeparateInstances) {
  DynamicLibrary a;
  DynamicLibrary b;
  BumpFn bumpA = LoadBump(a, "vis_module_a");
  BumpFn bumpB = LoadBump(b, "vis_module_b");
  ASSERT_NE(bumpA, nullptr);
  ASSERT_NE(bumpB, nullptr);
  EXPECT_EQ(bumpA(), 1);
  EXPECT_EQ(bumpA(), 2);
  EXPECT_EQ(bumpA(), 3);
  EXPECT_EQ(bumpB(), 1);
  EXPECT_EQ(VisibilityCounter::Instance().Bump(), 1);
  EXPECT_EQ(bumpA(), 4);
  EXPECT_EQ(bumpB(), 2);
}

// Under the project's hidden visibility only the marked entry is exported; the same module
// built with default visibility exports the class too, so the check can see a leak.
TEST(Visibility, OnlyTheMarkedEntryIsExported) {
  const struct {
    const char* module;
    bool classExported;
  } cases[] = {{"vis_module_a", false}, {"vis_module_b", false}, {"vis_module_default", true}};
  for (const auto& c : cases) {
    DynamicLibrary lib;
    EXPECT_NE(LoadBump(lib, c.module), nullptr) << c.module;
    EXPECT_EQ(lib.Symbol(kInstanceSymbol) != nullptr, c.classExported) << c.module;
  }
}

}  // namespace
