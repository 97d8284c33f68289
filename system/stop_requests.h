#ifndef TOVREL_SYSTEM_STOP_REQUESTS_H_
#define TOVREL_SYSTEM_STOP_REQUESTS_H_

#include <functional>
#include <memory>

#include "system/asio.h"

namespace tovrel {

// Calls `stop` once on Ctrl-C, on SIGTERM and SIGHUP on POSIX systems, and on Windows also
// when the console window is closed or the user logs off (the system ends the process soon
// after, so the handler waits until the returned handle is released). Keep the handle while
// the server runs.
std::shared_ptr<void> watchStopRequests(asio::io_context& io, std::function<void()> stop);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_STOP_REQUESTS_H_
