#pragma once

#include "core/FamilyContext.h"

namespace emu {

// Installs every service family. A new family is one source file with an Install function
// declared here and called from InstallFamilies.
void InstallFamilies(FamilyContext& context);

// The frame's own operation: XML root "ping" on <service base>/devapp/IPing, resultCode 0.
void InstallPing(FamilyContext& context);

// Generic file bodies under /__test/ for transfer tests and benchmarks: stored blobs with
// HEAD and Range (and scripted misanswers), uploads at an offset, big generated bodies, a
// sink, and the element form of a result code.
void InstallTestBlobs(FamilyContext& context);

// The account server's certificate request "/fernix/getCert.do": the test PKI's chain with
// its start of validity (docs/login-crypto.md), and the test hook "cert-offer" that scripts
// another reply.
void InstallAccountCrypto(FamilyContext& context);

// The account server under "/fernix/" (encrypted and plain log-ins, verify codes, version
// check, tokens, log-out, ticket, password changes, connection test) and the application
// lock "/devapp/ISafe" (docs/account-server.md); test hooks "aas-login-script",
// "aas-sms-code" and "aas-version".
void InstallAasAccount(FamilyContext& context);

}  // namespace emu
