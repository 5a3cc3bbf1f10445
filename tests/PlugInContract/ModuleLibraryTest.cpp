// The page module libraries as the host loads them: CreateObject is each one's only export
// and serves type 1 with both strings.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "PlugInContract/CreateObject.h"
#include "PlugInContract/IModule.h"
#include "plat/Folders.h"

namespace {

// One library under test; hiddenNotify is a mangled C++ name because dlsym compares names
// literally.
struct Library {
  const char* file;
  const char* hiddenNotify;  // the module class's Notify, which must stay inside
};

class ModuleLibraryTest : public ::testing::TestWithParam<Library> {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves all functions here, so an undefined one fails the load and not a later
    // call.
    lib_ = ::dlopen(plat::JoinPath(plat::ProgramDir(), GetParam().file).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << ::dlerror();
    create_ = reinterpret_cast<CreateObjectFn>(::dlsym(lib_, kCreateObjectName));
    ASSERT_NE(create_, nullptr);
  }
  void* lib_ = nullptr;
  CreateObjectFn create_ = nullptr;
};

TEST_P(ModuleLibraryTest, TypeOneWithBothStringsGivesTheOneModule) {
  const std::wstring account = L"13800138000";
  const std::wstring prefix = L"1811abcdef";
  const std::wstring empty;
  struct Case {
    int type;
    const std::wstring* first;
    const std::wstring* second;
  };
  // Types on both sides of 1, an empty string in either place and a null first string must each be
  // refused.
  for (const Case& c : {Case{0, &account, &prefix}, Case{2, &account, &prefix}, Case{1, &empty, &prefix},
                        Case{1, &account, &empty}, Case{1, nullptr, &prefix}}) {
    // Starts non-null, so the check below proves that a refused call writes null and does not just
    // leave the pointer alone.
    IModule* module = reinterpret_cast<IModule*>(0x1);
    EXPECT_EQ(create_(c.type, &module, c.first, c.second), 0) << c.type;
    EXPECT_EQ(module, nullptr);
  }
  IModule* first = nullptr;
  IModule* second = nullptr;
  // Nonzero is success here. The second call with the same strings has to give the same pointer,
  // not another module.
  EXPECT_NE(create_(1, &first, &account, &prefix), 0);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(create_(1, &second, &account, &prefix), 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Sync(12345, 0, 0), 1);
  EXPECT_EQ(create_(1, nullptr, &account, &prefix), 0);
}

TEST_P(ModuleLibraryTest, OnlyCreateObjectIsExported) {
  // dlsym on a handle also searches the library's dependencies, so null means that none of them
  // exports the name either.
  EXPECT_EQ(::dlsym(lib_, GetParam().hiddenNotify), nullptr);
  // The plain and the mangled name are both tried, which covers C and C++ linkage.
  EXPECT_EQ(::dlsym(lib_, "InitErrorTextMaps"), nullptr);
  EXPECT_EQ(::dlsym(lib_, "_Z17InitErrorTextMapsv"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(PageModules, ModuleLibraryTest,
                         ::testing::Values(Library{"libOrvaneMgrShare.so", "_ZN6CShare6NotifyEiml"},
                                           Library{"libOrvaneMgrRss.so", "_ZN4CRss6NotifyEiml"}));

}  // namespace
