#ifndef TOVREL_SERVE_HTTP_PROOF_H_
#define TOVREL_SERVE_HTTP_PROOF_H_

// The proof that a tovrel-serve on this machine is one of this user's, which a program of
// another account holding the port cannot give: asked at /tovrel-serve/proof?nonce=N (N: 64
// hex digits, new for each question), it answers keyedHash(the user's secret,
// "tovrel-serve proof\n" N "\n" ADDRESS), ADDRESS being where the question reached it
// ("127.0.0.1:8213"). The secret itself never leaves the user's folder; the address in the
// answer keeps a program on one port from passing on the answer of a tovrel-serve on another.

#include <chrono>
#include <string>
#include <string_view>

#include "serve/http/http_server.h"
#include "system/catalogue.h"

namespace tovrel {

// The answer of a tovrel-serve that holds `secret`, to `nonce` asked at `address`.
std::string proofFor(std::string_view secret, std::string_view nonce, std::string_view address);

// The route of /tovrel-serve/proof, answered with proofFor of `secret`.
Route proofRoute(std::string secret);

struct ProofAnswer {
  bool proven = false;  // the server at the address holds this user's secret
  Message why;          // otherwise: what it did instead, Text::kGaveNoProof, say
};

// Asks the server at `endpoint`, on this machine, to prove that it holds `secret`, waiting
// `limit` at most for its answer.
ProofAnswer askForProof(const tcp::endpoint& endpoint, std::string_view secret,
                        std::chrono::milliseconds limit);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_PROOF_H_
