#pragma once

#include <string>
#include <utility>
#include <vector>

#include "http/request/HttpServerParam.h"

// The signed form requests of the contacts open API. Nothing here logs: the base string
// holds the application secret (and the access secret), the body the tokens.

// (name, value), values as they are; the form encodes them.
using OpenApiParams = std::vector<std::pair<std::wstring, std::wstring>>;

// What a request signs: the parameters in ascending byte order of their names, each as
// name "=" value with no separator, then the application secret and, when given, the
// access secret.
std::wstring OpenApiBaseString(OpenApiParams params, const std::wstring& appSecret, const std::wstring* accessSecret);

// SHA-1 of the base string's UTF-8 bytes as 40 lower-case hexadecimal digits.
std::wstring OpenApiSignature(const std::wstring& baseString);

// The POST to "WeiboOPAPIUrl" + path: params (in send order) and a fresh "once" value,
// each piece "&" name "=" encoded value (the first without "&" unless leadingAmpersand),
// then "&signature=" and the signature. The list requests (withAccessSecret) sign with the
// access secret of the token table too.
tagSyncClientHTTPServerParam OpenApiRequest(const std::wstring& path, OpenApiParams params, bool leadingAmpersand,
                                            bool withAccessSecret);
