#pragma once

#include <signal.h>

#include <cstdint>

namespace crash {

// Makes, once, what the entries need and a signal handler cannot make: the texts in GBK,
// the offset of local time, the stack walker's library loaded. Call before a filter that
// writes entries is installed; not thread-safe.
void PrepareEntries();

// Appends the entries of one fatal signal to the file at logPath (created when missing):
// the description entry, then the stack entry, each a local time line
// "YYYY/MM/DD hh:mm:ss\r\n", its text and "\r\n\r\n". A file that cannot be opened skips
// the entries. For signal handlers: allocates nothing and uses async-signal-safe calls, but
// for dladdr, which names the stack's symbols. context is the handler's ucontext.
void WriteEntries(const char* logPath, int signal, const siginfo_t* info, const void* context);

// The address of the instruction the thread was stopped at, and its stack pointer, from a
// handler's ucontext; 0 when unknown.
std::uintptr_t InstructionAddress(const void* context);
std::uintptr_t StackPointer(const void* context);

}  // namespace crash
