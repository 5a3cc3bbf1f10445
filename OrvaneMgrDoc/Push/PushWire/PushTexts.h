#pragma once

#include <cstdint>
#include <string>

// The texts the push clients send. The XMPP texts go over the stream; the BOSH bodies are
// each the whole body of one HTTP POST. Texts are built wide and sent as UTF-8 (the
// client's ANSI code page). Elements are written with attributes in the order listed
// below, values in double quotes; the stream header is a literal text in single quotes.

// The process-wide BOSH request id ("rid"): 0 at start. The BOSH client takes the next
// value before it builds each body, so the first body of the process carries 1 and no value
// is used twice. Any thread.
class BoshRequestId {
 public:
  static std::uint64_t Next();     // increments, then returns the new value
  static std::uint64_t Current();  // what the builders write
};

std::wstring BuildStreamHeader(const std::wstring& domain);
// auth (SASL namespace, mechanism "TOKEN", resource) with the Base64 credential as text.
std::wstring BuildAuth(const std::wstring& resource, const std::wstring& credential);
// iq of type "get" from user@domain/resource to domain with a ping child; pingId is the
// caller's, already incremented.
std::wstring BuildPing(const std::wstring& user, const std::wstring& domain, const std::wstring& resource,
                       int pingId);
std::wstring BuildStreamEnd();

// The BOSH bodies, each carrying BoshRequestId::Current().
std::wstring BuildBoshSessionBody(const std::wstring& user, const std::wstring& domain);
std::wstring BuildBoshAuthBody(const std::wstring& sid, const std::wstring& from, const std::wstring& credential,
                               const std::wstring& resource);
std::wstring BuildBoshPollBody(const std::wstring& sid, const std::wstring& domain);
