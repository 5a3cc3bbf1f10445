#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

#include "plat/DynamicLibrary.h"

using namespace plat;

namespace {

// The C library's own absolute path, as the loader recorded it.
std::string LibcPath() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&std::strlen), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
}

// Only an absolute path is loaded; the search path never picks the file.
TEST(DynamicLibrary, RelativePathsAreRefused) {
  for (const std::string& path : {std::string("libc.so.6"), std::string("./libx.so"), std::string("bin/libx.so"), std::string(""),
                                 std::string("/lib\0x", 6)}) {
    DynamicLibrary lib;
    EXPECT_FALSE(lib.Load(path)) << path;
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_FALSE(lib.Error().empty());
  }
}

TEST(DynamicLibrary, LoaderErrorIsReported) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.Load("/nonexistent/libmissing.so"));
  EXPECT_NE(lib.Error().find("/nonexistent/libmissing.so"), std::string::npos) << lib.Error();
}

// Symbols resolve to callable code; a missing one is null with the loader's reason; after
// Unload nothing resolves.
TEST(DynamicLibrary, SymbolsResolveUntilUnload) {
  std::string path = LibcPath();
  ASSERT_EQ(path.front(), '/');
  DynamicLibrary lib;
  ASSERT_TRUE(lib.Load(path)) << lib.Error();
  auto length = reinterpret_cast<std::size_t (*)(const char*)>(lib.Symbol("strlen"));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
  EXPECT_TRUE(lib.Error().empty());

  EXPECT_EQ(lib.Symbol("no_such_symbol_anywhere"), nullptr);
  EXPECT_NE(lib.Error().find("no_such_symbol_anywhere"), std::string::npos) << lib.Error();

  lib.Unload();
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Symbol("strlen"), nullptr);
}

}  // namespace
