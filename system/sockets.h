#ifndef TOVREL_SYSTEM_SOCKETS_H_
#define TOVREL_SYSTEM_SOCKETS_H_

#include <string>

#include "system/asio.h"

namespace tovrel {

// How a listening socket is set up so that a second server cannot take a port that is in
// use (on Windows SO_REUSEADDR would allow that), while a port left in TIME_WAIT can be
// taken again at once. An older system without the option still listens.
void setListenOptions(tcp::acceptor& acceptor);

// Keeps the socket from every program this one starts, the browser above all, which would
// otherwise hold the port after this program has stopped: close-on-exec, or on Windows not
// inheritable. Asio opens and accepts sockets without it.
void keepFromChildren(tcp::acceptor& acceptor);
void keepFromChildren(tcp::socket& socket);

// The account of the program that listens at `endpoint` on this machine, as the system tells
// it ("bob", or "uid 1001" for one without a name); empty where it does not tell.
std::string listenerAccount(const tcp::endpoint& endpoint);

// The system's words for a fault of a socket: on Windows those of FormatMessageW.
std::string socketReason(const boost::system::error_code& error);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_SOCKETS_H_
