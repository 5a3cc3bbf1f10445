// Linked into programs that measure the client's memory by the process's resident set, in
// sanitizer builds only. AddressSanitizer keeps freed blocks back (256 MB by default) to
// catch late uses; counted in the resident set, they would read as memory the client holds.
// A small quarantine keeps that check while freed memory is used again as without the
// sanitizer.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "quarantine_size_mb=4";
}
