#pragma once

// Base64 decoding (RFC 4648 alphabet, "=" pad) of narrow text into bytes. Buffers come from
// AllocDecodeBuffer zero-filled and belong to the caller, who releases them with
// FreeBuffer. No state: any thread.
class CBase64A {
 public:
  // 3 * (n / 4) + 3 bytes for a text of n bytes; size receives that capacity even when the
  // allocation fails. False, with *buffer null, when the allocation failed.
  static bool AllocDecodeBuffer(const char* text, char** buffer, int* size);
  // Three bytes per group of four characters, pad groups included (a padded place is 0),
  // and returns out. A character outside the alphabet decodes as -1 (its shifts keep the
  // sign) and is not reported. A null or empty text, or a length that is not a multiple of
  // 4, leaves out untouched.
  static char* Decode(const char* text, char* out);
  static bool FreeBuffer(char* buffer);  // always true; null is fine
};
