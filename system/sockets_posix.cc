/*
 * Sets socket options and finds who listens on an endpoint. listenerAccount writes the endpoint
 * the way /proc/net/tcp or tcp6 does, looks for a listening line with that text and turns its uid
 * into an account name.
 */
#include "system/sockets.h"

#include <fcntl.h>
#include <pwd.h>

#include <cstdio>
#include <fstream>

namespace tovrel {
namespace {

void setCloseOnExec(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFD);
  // The flags are read first so that adding FD_CLOEXEC keeps those already set.
  if (flags >= 0) fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

}  // namespace

void keepFromChildren(tcp::acceptor& acceptor) { setCloseOnExec(acceptor.native_handle()); }

void keepFromChildren(tcp::socket& socket) { setCloseOnExec(socket.native_handle()); }

void setListenOptions(tcp::acceptor& acceptor) {
  boost::system::error_code unsupported;
  acceptor.set_option(tcp::acceptor::reuse_address(true), unsupported);
}

std::string listenerAccount(const tcp::endpoint& endpoint) {
  // Linux lists each socket with its address as the kernel holds it (the bytes of each
  // 32-bit word in the machine's order), its port, state (0A: listening) and owner's uid.
  std::string address;
  // Eight hex digits, or a colon and four digits, plus the terminator.
  char hex[9];
  const auto words = [&](const unsigned char* bytes, size_t count) {
    for (size_t word = 0; word < count; word += 4) {
      std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", bytes[word + 3], bytes[word + 2],
                    bytes[word + 1], bytes[word]);
      address += hex;
    }
  };
  if (endpoint.address().is_v4()) {
    const auto bytes = endpoint.address().to_v4().to_bytes();
    words(bytes.data(), bytes.size());
  } else {
    const auto bytes = endpoint.address().to_v6().to_bytes();
    words(bytes.data(), bytes.size());
  }
  std::snprintf(hex, sizeof hex, ":%04X", endpoint.port());
  address += hex;
  std::ifstream table(endpoint.address().is_v4() ? "/proc/net/tcp" : "/proc/net/tcp6");
  for (std::string line; std::getline(table, line);) {
    char local[64], remote[64], state[8];
    unsigned long uid = 0;
    // Skipped fields do not count, so a full match gives 4; the heading line fails at the number
    // and is passed over.
    if (std::sscanf(line.c_str(), " %*s %63s %63s %7s %*s %*s %*s %lu", local, remote, state,
                    &uid) == 4 &&
        address == local && std::string_view(state) == "0A") {
      const passwd* user = getpwuid(static_cast<uid_t>(uid));
      return user != nullptr ? user->pw_name : "uid " + std::to_string(uid);
    }
  }
  return "";
}

std::string socketReason(const boost::system::error_code& error) { return error.message(); }

}  // namespace tovrel
