/*
 * Answers GET /fernix/getCert.do with the log-in certificate chain and lets a test hook replace
 * that answer. The route and the hook capture the same CertOffer, so what the hook stores is what
 * the route serves next. A script stays in force for later requests until an empty hook call
 * removes it. Both methods take the lock for their whole run, so a request never sees a
 * half-written script.
 */
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/ReplyForms.h"
#include "families/Families.h"
#include "families/LoginCrypto.h"
#include "families/PortalTools.h"

namespace emu {

namespace {

// What getCert.do hands out: the test PKI's chain unless a test hook set another.
class CertOffer {
 public:
  explicit CertOffer(std::shared_ptr<const LoginCrypto> crypto) : crypto_(std::move(crypto)) {}

  Reply Serve() const;
  Reply Script(const Request& request);

 private:
  struct Offer {
    int code = 0;
    std::string notBefore;
    std::string content;
  };

  std::shared_ptr<const LoginCrypto> crypto_;
  mutable std::mutex lock_;
  std::optional<Offer> script_;
};

Reply CertOffer::Serve() const {
  std::lock_guard<std::mutex> guard(lock_);
  // An empty chain gives 500 only while no script is set, so a test can script an answer without a
  // loaded PKI.
  if (!script_ && crypto_->ChainPem().empty()) return StatusReply(500);
  Offer offer = script_.value_or(Offer{0, crypto_->NotBefore(), crypto_->ChainPem()});
  return AccountReply(offer.code, portal::XmlElement("desc", offer.code == 0 ? "success" : "failure") +
                                      portal::XmlElement("notBefore", offer.notBefore) +
                                      portal::XmlElement("content", offer.content));
}

// POST /__admin/hooks/cert-offer?return=N&notBefore=T with the content as body; a request
// without parameters and body restores the test PKI's chain.
Reply CertOffer::Script(const Request& request) {
  std::lock_guard<std::mutex> guard(lock_);
  if (request.body.empty() && request.params.empty()) {
    script_.reset();
    return StatusReply(204);
  }
  const std::string code = request.Param("return");
  // A body alone is enough to set a script, with code 0 and an empty notBefore. atoi turns text
  // that is no number into 0, which Serve words as "success"; return=5 gives "failure".
  script_ = Offer{code.empty() ? 0 : std::atoi(code.c_str()), request.Param("notBefore"), request.body};
  return StatusReply(204);
}

}  // namespace

void InstallAccountCrypto(FamilyContext& context) {
  auto crypto = std::make_shared<LoginCrypto>();
  crypto->Load(LoginPkiDir());
  auto offer = std::make_shared<CertOffer>(crypto);
  context.registry.AddRoute("GET", R"(/fernix/getCert\.do)", [offer](const Request&) { return offer->Serve(); });
  context.registry.AddTestHook("POST", "cert-offer", [offer](const Request& request) { return offer->Script(request); });
}

}  // namespace emu
