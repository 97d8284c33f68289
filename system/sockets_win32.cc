/*
 * Claims the listening address for this process alone, keeps listeners and connections from being
 * inherited by child processes, and has system errors worded by windowsReason, while errors of
 * other categories keep their own message.
 */
#include "system/sockets.h"

#include "system/windows_text_win32.h"

namespace tovrel {

void setListenOptions(tcp::acceptor& acceptor) {
  using ExclusiveAddressUse = asio::detail::socket_option::boolean<SOL_SOCKET, SO_EXCLUSIVEADDRUSE>;
  // Takes the error in place of an exception, so a refused option leaves the acceptor usable
  // without it.
  boost::system::error_code unsupported;
  acceptor.set_option(ExclusiveAddressUse(true), unsupported);
}

namespace {

void setNotInheritable(SOCKET socket) {
  SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
}

}  // namespace

void keepFromChildren(tcp::acceptor& acceptor) { setNotInheritable(acceptor.native_handle()); }

void keepFromChildren(tcp::socket& socket) { setNotInheritable(socket.native_handle()); }

std::string listenerAccount(const tcp::endpoint&) { return ""; }

std::string socketReason(const boost::system::error_code& error) {
  if (error.category() == boost::system::system_category()) {
    return windowsReason(static_cast<DWORD>(error.value()));
  }
  return error.message();
}

}  // namespace tovrel
