#include <gtest/gtest.h>

#include <dlfcn.h>

#include "plat/Folders.h"

namespace {

// The shared library as another deliverable loads it: every symbol resolved at load time.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = dlopen(plat::JoinPath(plat::ProgramDir(), "libQuorelService.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }
  void* Find(const char* symbol) { return dlsym(handle_, symbol); }

  void* handle_ = nullptr;
};

// The classes the system exports are visible and callable; the units' own functions are not.
TEST_F(Library, ExportsOnlyTheSystemsClasses) {
  EXPECT_NE(Find("_ZN4CLog7m_bStopE"), nullptr);
  EXPECT_NE(Find("_ZN4CLog8InstanceEPKwi"), nullptr);
  using GetUserType = int (*)();
  auto getUserType = reinterpret_cast<GetUserType>(Find("_ZN8CIConfig11GetUserTypeEv"));
  ASSERT_NE(getUserType, nullptr);
  EXPECT_EQ(getUserType(), -1);

  EXPECT_EQ(Find("_Z15MaskCredentialsB5cxx11St17basic_string_viewIcSt11char_traitsIcEE"), nullptr);
  EXPECT_EQ(Find("_Z10Utf8ToWideRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"), nullptr);
}

}  // namespace
