/*
 * Splits crash logging into work done ahead and work done inside the signal handler.
 * PrepareEntries encodes the texts, stores the local time offset and runs a first stack walk;
 * WriteEntries and its helpers later read those results from file-wide variables, so
 * PrepareEntries must have finished before a handler can run. WriteEntries maps the signal to a
 * code, then composes the description and the stack entry in fixed buffers on its own stack and
 * writes them in turn.
 */
#include "ExceptionWatch/CrashEntries.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "ExceptionWatch/CrashModules.h"
#include "ExceptionWatch/CrashText.h"
#include "ExceptionWatch/ExceptionCodes.h"
#include "plat/Text.h"

namespace crash {

namespace {

constexpr std::size_t kDescriptionLimit = 780;
constexpr std::size_t kStackLimit = 1300;
constexpr std::size_t kSymbolLimit = 512;
constexpr int kMaxFrames = 64;
constexpr std::size_t kEncodedSize = 160;
constexpr std::size_t kMaxRows = 32;

struct Encoded {
  char bytes[kEncodedSize] = {};
};

// The entries' texts in GBK (UTF-8 where the system has no GBK converter).
Encoded g_rowTexts[kMaxRows];
Encoded g_otherText;
Encoded g_labels[static_cast<int>(EntryLabel::Count)];
long g_localOffset = 0;  // seconds east of UTC when the entries were prepared

void Encode(const wchar_t* text, Encoded& out) {
  std::string bytes = plat::ToGbk(text);
  if (bytes.empty()) bytes = plat::ToUtf8(text);
  // The arrays start zeroed and the copy stops at 159 bytes, so the last byte stays a terminator.
  std::strncpy(out.bytes, bytes.c_str(), kEncodedSize - 1);
}

const char* EncodedText(std::uint32_t code) {
  const auto rows = CodeRows();
  for (std::size_t i = 0; i < rows.size() && i < kMaxRows; ++i) {
    // Slot i holds the text of row i, so CodeRows must give the same order here and in
    // PrepareEntries; rows past the 32nd fall back to the general text.
    if (rows[i].code == code) return g_rowTexts[i].bytes;
  }
  return g_otherText.bytes;
}

const char* EncodedLabel(EntryLabel label) { return g_labels[static_cast<int>(label)].bytes; }

// Days since 1970-01-01 as a civil date (proleptic Gregorian).
void CivilFromDays(long days, long& year, unsigned& month, unsigned& day) {
  // Counts from 0000-03-01, so that a leap day falls at the end of its year. Day 0 becomes 719468:
  // era 4, yoe 369, doy 306, mp 10, hence 1970/1/1.
  days += 719468;
  // An era is 400 years, or 146097 days; the adjustment rounds negative days down rather than
  // towards zero.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March; March to July, like the five months after them, last 153 days.
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<long>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

// "%d/%02d/%02d %02d:%02d:%02d\r\n" of the local time.
void AppendTimeLine(CrashText& text) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const long local = static_cast<long>(now.tv_sec) + g_localOffset;
  // Rounds down, so one second before 1970 is day -1 with 86399 seconds, or 23:59:59.
  const long days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  const long seconds = local - days * 86400;
  long year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  text.AppendDecimal(static_cast<std::uint64_t>(year), 1);
  text.Append("/");
  text.AppendDecimal(month, 2);
  text.Append("/");
  text.AppendDecimal(day, 2);
  text.Append(" ");
  text.AppendDecimal(static_cast<std::uint64_t>(seconds / 3600), 2);
  text.Append(":");
  text.AppendDecimal(static_cast<std::uint64_t>(seconds / 60 % 60), 2);
  text.Append(":");
  text.AppendDecimal(static_cast<std::uint64_t>(seconds % 60), 2);
  text.Append("\r\n");
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, data, size);
    // A short write goes on with the rest; an error ends it, so the handler cannot loop here.
    if (done <= 0) return;
    data += done;
    size -= static_cast<std::size_t>(done);
  }
}

void WriteEntry(int fd, const CrashText& entry) {
  char lineBuffer[64];
  CrashText line(lineBuffer, sizeof lineBuffer);
  AppendTimeLine(line);
  WriteAll(fd, line.Data(), line.Size());
  WriteAll(fd, entry.Data(), entry.Size());
  WriteAll(fd, "\r\n\r\n", 4);
}

void AppendDescription(std::uint32_t code, std::uintptr_t address, CrashText& text) {
  text.Append(EncodedText(code));
  text.Append(EncodedLabel(EntryLabel::CodeLabel));
  text.AppendHex(code, 8);
  text.Append(EncodedLabel(IsSevere(code) ? EntryLabel::Severe : EntryLabel::NotSevere));
  text.Append(EncodedLabel(EntryLabel::AddressLabel));
  text.AppendHex(address, 8);
  text.Append(EncodedLabel(EntryLabel::ModuleLabel));
  ModuleAt module;
  FindModule(address, module);
  text.Append(module.path);
  AppendSection(module, address, text);
}

// "\nName : <symbol> - location: <offset>" when the address has a symbol and the whole
// line fits.
void AppendFrame(std::uintptr_t address, CrashText& text) {
  Dl_info symbol{};
  if (::dladdr(reinterpret_cast<void*>(address), &symbol) == 0 || symbol.dli_sname == nullptr) return;
  std::size_t nameLength = std::strlen(symbol.dli_sname);
  if (nameLength > kSymbolLimit) nameLength = kSymbolLimit;
  // The fixed parts take 8 and 13 characters and the offset up to 16 digits, so a 40-character
  // name needs 77. A frame that does not fit is skipped, but a shorter one after it may still go
  // in.
  if (!text.Fits(8 + nameLength + 13 + 16)) return;
  text.Append("\nName : ");
  text.Append(symbol.dli_sname, nameLength);
  text.Append(" - location: ");
  text.AppendHex(address - reinterpret_cast<std::uintptr_t>(symbol.dli_saddr), 0);
}

// The module of the faulting instruction, then the named frames from it outwards.
void AppendStack(std::uintptr_t address, CrashText& text) {
  ModuleAt module;
  FindModule(address, module);
  text.Append(module.path);
  void* frames[kMaxFrames];
  const int count = ::backtrace(frames, kMaxFrames);
  // The walk starts inside the handler, so its first frames are the handler's own. They are passed
  // over until the faulting address turns up: if it is frames[5], logging begins there.
  int first = 0;
  while (first < count && reinterpret_cast<std::uintptr_t>(frames[first]) != address) ++first;
  if (first == count) first = 0;  // the walk did not pass the signal frame: every frame
  for (int i = first; i < count; ++i) AppendFrame(reinterpret_cast<std::uintptr_t>(frames[i]), text);
}

}  // namespace

void PrepareEntries() {
  const auto rows = CodeRows();
  for (std::size_t i = 0; i < rows.size() && i < kMaxRows; ++i) Encode(rows[i].text, g_rowTexts[i]);
  Encode(kOtherExceptionText, g_otherText);
  for (int i = 0; i < static_cast<int>(EntryLabel::Count); ++i) Encode(LabelText(static_cast<EntryLabel>(i)), g_labels[i]);
  const time_t now = ::time(nullptr);
  tm local{};
  // localtime_r may take locks and read zone data, so it runs here and not in the handler; if it
  // fails, the offset keeps its initial 0 and the log shows UTC.
  if (::localtime_r(&now, &local) != nullptr) g_localOffset = local.tm_gmtoff;
  // The first walk may load a library and allocate, which must not happen in a signal handler.
  void* frame[1];
  ::backtrace(frame, 1);
}

std::uintptr_t InstructionAddress(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc == nullptr) return 0;
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  return 0;
#endif
}

std::uintptr_t StackPointer(const void* context) {
  const auto* uc = static_cast<const ucontext_t*>(context);
  if (uc == nullptr) return 0;
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.sp);
#else
  return 0;
#endif
}

void WriteEntries(const char* logPath, int signal, const siginfo_t* info, const void* context) {
  const int fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::uintptr_t address = InstructionAddress(context);
  std::uint32_t code = ExceptionCodeOf(signal, info ? info->si_code : 0);
  // si_addr is the memory address that was touched, while address is the instruction that touched
  // it.
  if (code == kAccessViolation && info != nullptr) {
    code = AccessViolationCode(reinterpret_cast<std::uintptr_t>(info->si_addr), StackPointer(context));
  }

  char descriptionBuffer[kDescriptionLimit];
  CrashText description(descriptionBuffer, sizeof descriptionBuffer);
  AppendDescription(code, address, description);
  WriteEntry(fd, description);

  // The description is already written, so a second fault during the walk cannot lose it.
  char stackBuffer[kStackLimit];
  CrashText stack(stackBuffer, sizeof stackBuffer);
  AppendStack(address, stack);
  WriteEntry(fd, stack);
  ::close(fd);
}

}  // namespace crash
