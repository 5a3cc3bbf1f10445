/*
 * Checks with OpenSSL that a server certificate chains up to one anchor and matches a host. The
 * anchor alone goes into the store; the intermediates are handed over separately, as candidates
 * for building the chain and not as places where it may end. Unreadable input or failed setup is
 * reported apart from a refused chain.
 */
#include "ChainVerifier.h"

#include <openssl/x509v3.h>

#include "OpenSslTypes.h"
#include "PemFile.h"

namespace sigvault {

namespace {

constexpr int kMaxDepth = 8;

StorePtr AnchorStore(const std::string& anchorPath) {
  StorePtr store(X509_STORE_new(), X509_STORE_free);
  X509Ptr anchor = ReadCertificate(anchorPath);
  if (!store || !anchor || X509_STORE_add_cert(store.get(), anchor.get()) != 1) store.reset();
  return store;
}

X509StackPtr Intermediates(const std::vector<std::string>& paths) {
  X509StackPtr stack(sk_X509_new_null());
  for (const std::string& path : paths) {
    // One unreadable file rejects the whole list, while an empty list of paths gives an empty
    // stack, which is valid.
    if (!stack || !AppendCertificates(path, stack.get())) return X509StackPtr();
  }
  return stack;
}

bool SetHost(X509_VERIFY_PARAM* param, const std::string& host) {
  if (X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1) return true;
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  return X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

bool SetRules(X509_STORE_CTX* ctx, const std::string& host) {
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
  X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_X509_STRICT);
  X509_VERIFY_PARAM_set_depth(param, kMaxDepth);
  return X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER) == 1 && SetHost(param, host);
}

}  // namespace

int VerifyChain(const std::string& anchorPath, const std::string& leafPath,
                const std::vector<std::string>& intermediatePaths, const std::string& host) {
  // OpenSSL takes an empty name as no host check at all, so it must be turned away here.
  if (host.empty()) return kChainUnusable;
  StorePtr store = AnchorStore(anchorPath);
  X509Ptr leaf = ReadCertificate(leafPath);
  X509StackPtr intermediates = Intermediates(intermediatePaths);
  StoreCtxPtr ctx(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  if (!store || !leaf || !intermediates || !ctx) return kChainUnusable;
  if (X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), intermediates.get()) != 1) return kChainUnusable;
  // Comes after the init call, which sets up the context's parameters afresh.
  if (!SetRules(ctx.get(), host)) return kChainUnusable;
  return X509_verify_cert(ctx.get()) == 1 ? kChainHolds : kChainRefused;
}

}  // namespace sigvault
