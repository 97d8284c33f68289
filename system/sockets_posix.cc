#include "system/sockets.h"

namespace tovrel {

void setListenOptions(tcp::acceptor& acceptor) {
  boost::system::error_code unsupported;
  acceptor.set_option(tcp::acceptor::reuse_address(true), unsupported);
}

std::string socketReason(const boost::system::error_code& error) { return error.message(); }

}  // namespace tovrel
