/*
 * Translates a POSIX signal and its si_code into a Windows-style exception code, and such a code
 * into the text for the crash log. ExceptionCodeOf is not given the stack pointer, so it reports
 * each SIGSEGV as an access violation; AccessViolationCode tells stack overflows apart from the
 * fault address and stack pointer.
 */
#include "ExceptionWatch/ExceptionCodes.h"

#include <csignal>

namespace crash {

namespace {

constexpr CodeRow kCodeRows[] = {
    {kDatatypeMisalignment, L"数据类型字节未对齐"},
    {kAccessViolation, L"非法内存访问"},
    {kInPageError, L"试着访问一个不在物理内存的页且操作系统不能载入该内存页"},
    {kIllegalInstruction, L"试着执行无效指令"},
    {0xC0000025, L"系统发生严重异常但仍试着继续运行"},
    {kArrayBoundsExceeded, L"数组越界"},
    {0xC000008D, L"操作数在浮动型的指针下失效"},
    {kFltDivideByZero, L"被零除"},
    {kIntDivideByZero, L"被零除"},
    {kFltInexactResult, L"浮点操作数小数位丢失"},
    {kFltInvalidOperation, L"其它浮点操作异常"},
    {kFltOverflow, L"浮点型数据溢出"},
    {0xC0000092, L"浮点型栈溢出"},
    {kFltUnderflow, L"浮点型下溢"},
    {kIntOverflow, L"整型数据溢出"},
    {kPrivInstruction, L"试着运行CPU无法执行的指令"},
    {kStackOverflow, L"堆栈溢出"},
};

std::uint32_t FloatingPointCode(int siCode) {
  switch (siCode) {
    case FPE_INTDIV: return kIntDivideByZero;
    case FPE_INTOVF: return kIntOverflow;
    case FPE_FLTDIV: return kFltDivideByZero;
    case FPE_FLTOVF: return kFltOverflow;
    case FPE_FLTUND: return kFltUnderflow;
    case FPE_FLTRES: return kFltInexactResult;
    // FPE_FLTSUB means a subscript out of range, hence the array code among the arithmetic ones.
    case FPE_FLTSUB: return kArrayBoundsExceeded;
    default: return kFltInvalidOperation;
  }
}

}  // namespace

std::span<const CodeRow> CodeRows() { return kCodeRows; }

std::uint32_t ExceptionCodeOf(int signal, int siCode) {
  switch (signal) {
    case SIGSEGV: return kAccessViolation;
    // BUS_ADRALN is a misaligned address; the other bus errors count as a page that could not be
    // loaded.
    case SIGBUS: return siCode == BUS_ADRALN ? kDatatypeMisalignment : kInPageError;
    case SIGILL: return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? kPrivInstruction : kIllegalInstruction;
    case SIGFPE: return FloatingPointCode(siCode);
    // SIGABRT lands here; this code has no row in the table, so its text is kOtherExceptionText.
    default: return kFatalAppExit;
  }
}

std::uint32_t AccessViolationCode(std::uintptr_t faultAddress, std::uintptr_t stackPointer) {
  // The distance counts in both directions: with the stack pointer at 0x7fff0000, a fault at
  // 0x7ffef000 is 0x1000 away and becomes a stack overflow, while one at 0x10 does not. A stack
  // pointer of 0 turns the test off.
  const std::uintptr_t distance = faultAddress > stackPointer ? faultAddress - stackPointer : stackPointer - faultAddress;
  return stackPointer != 0 && distance <= kStackGuardReach ? kStackOverflow : kAccessViolation;
}

const wchar_t* ExceptionText(std::uint32_t code) {
  for (const CodeRow& row : kCodeRows) {
    if (row.code == code) return row.text;
  }
  return kOtherExceptionText;
}

bool IsSevere(std::uint32_t code) { return code == kAccessViolation; }

const wchar_t* LabelText(EntryLabel label) {
  switch (label) {
    case EntryLabel::CodeLabel: return L"\t异常代码 = ";
    case EntryLabel::Severe: return L"\t是否严重影响系统运行:  是";
    case EntryLabel::NotSevere: return L"\t是否严重影响系统运行: 否";
    case EntryLabel::AddressLabel: return L"\t异常地址 = ";
    case EntryLabel::ModuleLabel: return L" \t模块:";
    case EntryLabel::Count: break;
  }
  return L"";
}

}  // namespace crash
