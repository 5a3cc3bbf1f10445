// Linked into this test program in sanitizer builds only. Its children that run with a real
// user other than their effective one (setpriv) cannot be traced, not even by their own leak
// checker, which would end them with a fatal error at exit; the kernel also marks them
// secure, so that the sanitizer's options from the environment are not read. Such a child is
// not leak-checked; every other process of the program is.
#include <unistd.h>

extern "C" __attribute__((visibility("default"), used)) int __lsan_is_turned_off() {
  return ::getuid() != ::geteuid() ? 1 : 0;
}
