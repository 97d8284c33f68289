#ifndef TOVREL_SYSTEM_SOCKETS_H_
#define TOVREL_SYSTEM_SOCKETS_H_

#include <string>

#include "system/asio.h"

namespace tovrel {

// How a listening socket is set up so that a second server cannot take a port that is in
// use (on Windows SO_REUSEADDR would allow that), while a port left in TIME_WAIT can be
// taken again at once. An older system without the option still listens.
void setListenOptions(tcp::acceptor& acceptor);

// The system's words for a fault of a socket: on Windows those of FormatMessageW.
std::string socketReason(const boost::system::error_code& error);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_SOCKETS_H_
