#include "system/sockets.h"

#include <fcntl.h>

namespace tovrel {
namespace {

void setCloseOnExec(int descriptor) {
  const int flags = fcntl(descriptor, F_GETFD);
  if (flags >= 0) fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
}

}  // namespace

void keepFromChildren(tcp::acceptor& acceptor) { setCloseOnExec(acceptor.native_handle()); }

void keepFromChildren(tcp::socket& socket) { setCloseOnExec(socket.native_handle()); }

void setListenOptions(tcp::acceptor& acceptor) {
  boost::system::error_code unsupported;
  acceptor.set_option(tcp::acceptor::reuse_address(true), unsupported);
}

std::string socketReason(const boost::system::error_code& error) { return error.message(); }

}  // namespace tovrel
