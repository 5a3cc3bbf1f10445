#pragma once

#include <string>
#include <vector>

namespace sigvault {

// Results of VerifyChain, as Verify returns them.
inline constexpr int kChainHolds = 1;
inline constexpr int kChainRefused = 0;
inline constexpr int kChainUnusable = -1;

// Whether the certificate in leafPath chains to the certificate in anchorPath alone (the
// intermediates only help to build the chain and are never trusted), is valid now, may
// serve as a TLS server certificate and names host (DNS name or IP address). Chains are
// checked strictly (RFC 5280 profile) and at most 8 certificates deep.
int VerifyChain(const std::string& anchorPath, const std::string& leafPath,
                const std::vector<std::string>& intermediatePaths, const std::string& host);

}  // namespace sigvault
