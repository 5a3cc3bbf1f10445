#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "ExceptionWatch/ExceptionCodes.h"

namespace {

// Each fatal signal, with the kind the kernel gives it, is described by the text of the
// exception it stands for; abort() and codes without a row are "其它异常".
TEST(ExceptionCodesTest, SignalsMapToDescribedCodes) {
  struct Case {
    int signal;
    int siCode;
    std::uint32_t code;
    const wchar_t* text;
    bool severe;
  } const cases[] = {
      {SIGSEGV, SEGV_MAPERR, 0xC0000005, L"非法内存访问", true},
      {SIGSEGV, SEGV_ACCERR, 0xC0000005, L"非法内存访问", true},
      {SIGBUS, BUS_ADRALN, 0x80000002, L"数据类型字节未对齐", false},
      {SIGBUS, BUS_ADRERR, 0xC0000006, L"试着访问一个不在物理内存的页且操作系统不能载入该内存页", false},
      {SIGILL, ILL_ILLOPN, 0xC000001D, L"试着执行无效指令", false},
      {SIGILL, ILL_PRVOPC, 0xC0000096, L"试着运行CPU无法执行的指令", false},
      {SIGFPE, FPE_INTDIV, 0xC0000094, L"被零除", false},
      {SIGFPE, FPE_FLTDIV, 0xC000008E, L"被零除", false},
      {SIGFPE, FPE_INTOVF, 0xC0000095, L"整型数据溢出", false},
      {SIGFPE, FPE_FLTOVF, 0xC0000091, L"浮点型数据溢出", false},
      {SIGFPE, FPE_FLTUND, 0xC0000093, L"浮点型下溢", false},
      {SIGFPE, FPE_FLTRES, 0xC000008F, L"浮点操作数小数位丢失", false},
      {SIGFPE, FPE_FLTINV, 0xC0000090, L"其它浮点操作异常", false},
      {SIGFPE, FPE_FLTSUB, 0xC000008C, L"数组越界", false},
      {SIGABRT, SI_TKILL, 0x40000015, L"其它异常", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.signal << "/" << c.siCode);
    const std::uint32_t code = crash::ExceptionCodeOf(c.signal, c.siCode);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(std::wstring(crash::ExceptionText(code)), c.text);
    EXPECT_EQ(crash::IsSevere(code), c.severe);
  }
  // The code of an exception thrown by program code has no row of its own.
  EXPECT_EQ(std::wstring(crash::ExceptionText(0xE06D7363)), L"其它异常");
  EXPECT_EQ(std::wstring(crash::ExceptionText(0xC00000FD)), L"堆栈溢出");
}

// An access violation close to the stack pointer is a stack overflow; any other stays an
// access violation.
TEST(ExceptionCodesTest, StackOverflowNearStackPointer) {
  constexpr std::uintptr_t sp = 0x7ffd00100000;
  struct Case {
    std::uintptr_t fault;
    std::uintptr_t stackPointer;
    std::uint32_t code;
  } const cases[] = {
      {0, sp, 0xC0000005},
      {sp - 8, sp, 0xC00000FD},
      {sp + 16, sp, 0xC00000FD},
      {sp - crash::kStackGuardReach, sp, 0xC00000FD},
      {sp - crash::kStackGuardReach - 1, sp, 0xC0000005},
      {8, 0, 0xC0000005},  // stack pointer unknown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.fault);
    EXPECT_EQ(crash::AccessViolationCode(c.fault, c.stackPointer), c.code);
  }
}

}  // namespace
