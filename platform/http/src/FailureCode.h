#pragma once

#include <curl/curl.h>

namespace plat::http {

// The library's failure code (HttpFailCode) for a curl result other than CURLE_OK; the
// mapping is listed in HttpTypes.h.
int FailureFromCurl(CURLcode result);

}  // namespace plat::http
