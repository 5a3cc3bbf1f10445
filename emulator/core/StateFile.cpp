/*
 * Turns a StateInfo into indented JSON with a closing newline and passes it to the atomic file
 * writer, whose result is returned unchanged.
 */
#include "core/StateFile.h"

#include <json/json.h>

#include "core/AtomicFile.h"

namespace emu {

int WriteStateFile(const std::string& path, const StateInfo& state) {
  Json::Value json;
  json["http_port"] = state.httpPort;
  json["https_port"] = state.httpsPort;
  json["push_port"] = state.pushPort;
  json["push_plain_port"] = state.pushPlainPort;
  json["ca_cert"] = state.caCert;
  json["data"] = state.dataDir;
  json["pid"] = state.pid;
  // The first account's name alone decides whether the four demo fields are written.
  if (!state.demoAccount.empty()) {
    json["demo_account"] = state.demoAccount;
    json["demo_password"] = state.demoPassword;
    json["demo_account2"] = state.demoAccount2;
    json["demo_password2"] = state.demoPassword2;
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "  ";
  // Owner-only mode, because the text can hold the demo passwords.
  return WriteFileAtomically(path, Json::writeString(writer, json) + "\n", 0600);
}

}  // namespace emu
