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
  const int own = VisibilityCounter::Instance().Bump();  // the program's own: earlier rounds count too
  EXPECT_EQ(bumpA(), 1);
  EXPECT_EQ(bumpA(), 2);
  EXPECT_EQ(bumpA(), 3);
  EXPECT_EQ(bumpB(), 1);
  EXPECT_EQ(VisibilityCounter::Instance().Bump(), own + 1);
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

// A platform library exports the functions of its public headers, and the type information
// of the request kinds it tells apart, and keeps its internals to itself (names as the
// compiler writes them).
TEST(Visibility, PlatformLibrariesExportOnlyTheirApi) {
  const struct {
    const char* library;
    const char* api;
    const char* internal;
  } cases[] = {
      {"plat_fs", "_ZN4plat13ReadWholeFileERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPS5_",
       "_ZN4plat9fs_detail7IniLock7AcquireEv"},
      {"plat_os", "_ZN4plat11RandomBytesB5cxx11Em", "_ZN4plat6detail10ServerLoop12BuildPollSetEv"},
      {"plat_xml", "_ZN4plat9XmlCursor6SetDocESt17basic_string_viewIwSt11char_traitsIwEE",
       "_ZN4plat9XmlWriter4OpenEN4pugi8xml_nodeE"},
      {"plat_http", "_ZN4plat4http10HttpConfig13shareInstanceEv", "_ZN4plat4http11SharedState3GetEv"},
      {"plat_http", "_ZTIN4plat4http19DownloadHttpRequestE", "_ZNK4plat4http9CookieJar6AttachEPv"},
  };
  for (const auto& c : cases) {
    DynamicLibrary lib;
    ASSERT_TRUE(lib.Load(JoinPath(ProgramDir(), std::string("lib") + c.library + ".so"))) << lib.Error();
    EXPECT_NE(lib.Symbol(c.api), nullptr) << c.library;
    EXPECT_EQ(lib.Symbol(c.internal), nullptr) << c.library;
  }
}

}  // namespace
