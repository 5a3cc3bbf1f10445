#pragma once

#include "plat/Export.h"

// The certificate library libSigvault.so: session keys, public-key encryption of a session
// key, verification of the account server's certificate chain, the stored validity start
// and AES-128-ECB of log-in bodies. The service library loads it by name from the program
// folder and finds these functions by name (CSigvaultLoader); no caller links it.
//
// Every function may be called from any thread at once, never throws and writes nothing
// beyond the capacity it is given. Lengths are signed 32-bit byte counts; an in/out length
// carries the buffer's capacity in and the bytes (or characters) written out. On failure
// false (or a value other than 1) is returned and neither the buffer nor the length is
// written. The exact forms both ends of the log-in agree on are in docs/login-crypto.md.

// A session key of bits / 8 printable ASCII characters ('!' to '~', drawn uniformly from the
// system's random generator), NUL-ended. bits is 128, 192 or 256; *length must leave room
// for the NUL. Out: *length is the number of key characters.
ORVANE_EXTERN_C bool GeneryRandKey(char* key, int* length, int bits);

// data encrypted with the RSA public key of the first certificate in certPath (RSA-OAEP,
// SHA-256 for the digest and the mask), as upper-case hexadecimal text, NUL-ended. Out:
// *length is the number of hexadecimal characters. The certificate is not verified here.
ORVANE_EXTERN_C bool EnecyptDataToHexByCertPublicKey(char* hex, int* length, const unsigned char* data,
                                                     int dataLength, const char* certPath);

// 1 when the certificate in certPath chains to the shipped trust anchor (Cert/base.pem of the
// program folder; no other certificate is ever trusted), is valid now, may serve as a TLS
// server certificate and names hostName (a DNS name or an IP address). The chainCount files
// in chainPaths (paths back to back, each NUL-ended) are untrusted intermediates. 0 when the
// chain does not hold; -1 for unusable arguments, an unreadable file or a missing anchor.
ORVANE_EXTERN_C int Verify(const char* certPath, int chainCount, const char* chainPaths, const char* hostName);

// The string value valueName of the per-user registry key regKey (HKEY_CURRENT_USER), where
// the certificate refresh stores the certificate's validity start, NUL-ended into text.
// size is the capacity of text, NUL included. False when the value is missing, empty or too
// long.
ORVANE_EXTERN_C bool GetNotBeforeTm(char* text, int size, const char* regKey, const char* valueName);

// AES-128-ECB with PKCS#7 block filling; keyLength must be 16. Encryption writes
// dataLength rounded up to the next multiple of 16 (a whole block more when it is one
// already); decryption needs a non-empty multiple of 16 and refuses wrong filling.
ORVANE_EXTERN_C bool AESEncrypECBData(unsigned char* out, int* length, const unsigned char* data, int dataLength,
                                      const unsigned char* key, int keyLength);
ORVANE_EXTERN_C bool AESDecryptECBData(unsigned char* out, int* length, const unsigned char* data, int dataLength,
                                       const unsigned char* key, int keyLength);

// The forms callers cast the addresses they look up to.
using PFN_GeneryRandKey = decltype(&GeneryRandKey);
using PFN_EnecyptDataToHexByCertPublicKey = decltype(&EnecyptDataToHexByCertPublicKey);
using PFN_Verify = decltype(&Verify);
using PFN_GetNotBeforeTm = decltype(&GetNotBeforeTm);
using PFN_AESEncrypECBData = decltype(&AESEncrypECBData);
using PFN_AESDecryptECBData = decltype(&AESDecryptECBData);
