#pragma once

// Base64 (RFC 4648 alphabet, "=" pad, no line breaks) of wide text whose units each hold
// one octet (0 to 255). Text is zero-terminated; a unit above 255 makes a text invalid.
// Buffers come from the Alloc functions zero-filled and belong to the caller, who releases
// them with FreeBuffer. No state: any thread.
class CBase64 {
 public:
  // Room for Encode's text and its terminator: 4 * (n / 3) + 1 units when n % 3 is 0, else
  // 4 * (n / 3) + 5. False, with *buffer null, when the allocation failed.
  static bool AllocEncodeBuffer(const wchar_t* text, wchar_t** buffer);
  // Writes the Base64 of the units' octets, zero-terminated, and returns out. A null or
  // empty text, or an invalid one, leaves out untouched.
  static wchar_t* Encode(const wchar_t* text, wchar_t* out);

  // 3 * (n / 4) + 3 units; size receives that capacity even when the allocation fails.
  static bool AllocDecodeBuffer(const wchar_t* text, wchar_t** buffer);
  static bool AllocDecodeBuffer(const wchar_t* text, wchar_t** buffer, int* size);
  // Three units per group of four characters, pad groups included (a padded place is 0),
  // and returns out. A character outside the alphabet decodes as 0xFFFF and is not
  // reported. A null or empty text, a length that is not a multiple of 4, or an invalid
  // text leaves out untouched.
  static wchar_t* Decode(const wchar_t* text, wchar_t* out);
  // Writes the decoded octets only and returns their count; a character outside the
  // alphabet counts as 0. 0, nothing written, for a null or empty text, a length that is
  // not a multiple of 4, or an invalid text.
  static int DecodeEx(const wchar_t* text, wchar_t* out);

  static bool FreeBuffer(wchar_t* buffer);  // always true; null is fine
};
