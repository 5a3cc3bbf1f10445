#pragma once

#include <cstdint>
#include <span>

namespace crash {

// The exception codes the client's crash log names, for the fatal signals it catches.
constexpr std::uint32_t kDatatypeMisalignment = 0x80000002;
constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kInPageError = 0xC0000006;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kArrayBoundsExceeded = 0xC000008C;
constexpr std::uint32_t kFltDivideByZero = 0xC000008E;
constexpr std::uint32_t kFltInexactResult = 0xC000008F;
constexpr std::uint32_t kFltInvalidOperation = 0xC0000090;
constexpr std::uint32_t kFltOverflow = 0xC0000091;
constexpr std::uint32_t kFltUnderflow = 0xC0000093;
constexpr std::uint32_t kIntDivideByZero = 0xC0000094;
constexpr std::uint32_t kIntOverflow = 0xC0000095;
constexpr std::uint32_t kPrivInstruction = 0xC0000096;
constexpr std::uint32_t kStackOverflow = 0xC00000FD;
constexpr std::uint32_t kFatalAppExit = 0x40000015;  // abort(); described as "其它异常"

// One row of the description table.
struct CodeRow {
  std::uint32_t code;
  const wchar_t* text;
};

// Every code with a text of its own.
std::span<const CodeRow> CodeRows();
// The text of every other code.
inline constexpr wchar_t kOtherExceptionText[] = L"其它异常";

// The code that stands for a signal with its si_code.
std::uint32_t ExceptionCodeOf(int signal, int siCode);

// An access violation this close to the stack pointer hit the stack's guard page.
constexpr std::uintptr_t kStackGuardReach = 64 * 1024;
// The code of an access violation at faultAddress while the stack pointer was at
// stackPointer: kStackOverflow near the stack pointer, else kAccessViolation.
std::uint32_t AccessViolationCode(std::uintptr_t faultAddress, std::uintptr_t stackPointer);

// The description text of a code ("非法内存访问", ...; kOtherExceptionText for the rest).
const wchar_t* ExceptionText(std::uint32_t code);

// True when the crash counts as seriously affecting the system: an access violation.
bool IsSevere(std::uint32_t code);

// The fixed labels of a description entry.
enum class EntryLabel { CodeLabel, Severe, NotSevere, AddressLabel, ModuleLabel, Count };
const wchar_t* LabelText(EntryLabel label);

}  // namespace crash
