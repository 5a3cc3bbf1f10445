// Makes the log-in's test PKI in the folder named on the command line:
//   base.pem, base.key                  the root the client ships as Cert/base.pem
//   intermediate.pem, intermediate.key  an intermediate CA under the root
//   account.pem, account.key            the account server's certificate (RSA, localhost,
//                                       127.0.0.1) under the intermediate
//   chain.pem                           account.pem followed by intermediate.pem: what the
//                                       emulator hands out from getCert.do
// Keys are written with mode 0600. Exit code 0, or 1 with a line on stderr.
#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <string>

#include "TestPki.h"

namespace {

using testpki::CertSpec;
using testpki::Role;

bool Write(const std::string& path, const std::string& text, mode_t mode) {
  if (text.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out && ::chmod(path.c_str(), mode) == 0;
}

bool WritePair(const std::string& dir, const std::string& name, X509* cert, EVP_PKEY* key) {
  return Write(dir + "/" + name + ".key", testpki::KeyPem(key), 0600) &&
         Write(dir + "/" + name + ".pem", testpki::CertPem(cert), 0644);
}

int Make(const std::string& dir) {
  testpki::PkeyPtr rootKey = testpki::NewEcKey(), interKey = testpki::NewEcKey(), accountKey = testpki::NewRsaKey();
  if (!rootKey || !interKey || !accountKey) return 1;
  testpki::X509Ptr root = testpki::Issue({"cloud-emulator login root", Role::Root}, rootKey.get(), nullptr, rootKey.get());
  if (!root) return 1;
  testpki::X509Ptr inter = testpki::Issue({"cloud-emulator login intermediate", Role::Intermediate}, interKey.get(),
                                          root.get(), rootKey.get());
  if (!inter) return 1;
  testpki::X509Ptr account = testpki::Issue({"localhost", Role::Server}, accountKey.get(), inter.get(), interKey.get());
  if (!account) return 1;
  bool ok = WritePair(dir, "base", root.get(), rootKey.get()) &&
            WritePair(dir, "intermediate", inter.get(), interKey.get()) &&
            WritePair(dir, "account", account.get(), accountKey.get()) &&
            Write(dir + "/chain.pem", testpki::CertPem(account.get()) + testpki::CertPem(inter.get()), 0644);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-login-pki DIR\n";
    return 1;
  }
  ::mkdir(argv[1], 0700);
  int rc = Make(argv[1]);
  if (rc != 0) std::cerr << "make-login-pki: cannot make the test PKI in " << argv[1] << "\n";
  return rc;
}
