#ifndef TOVREL_SYSTEM_STOP_REQUESTS_H_
#define TOVREL_SYSTEM_STOP_REQUESTS_H_

#include <functional>
#include <memory>

#include "system/asio.h"

namespace tovrel {

// Calls `stop` once on Ctrl-C, on SIGTERM and SIGHUP on POSIX systems, and on Windows also
// when the console window is closed or the user logs off (the system ends the process soon
// after, so the handler waits until the returned handle is released), and on requestStop
// from another program of this user. Keep the handle while the server runs.
std::shared_ptr<void> watchStopRequests(asio::io_context& io, std::function<void()> stop);

// Asks the process `id`, which watches stop requests, to stop as Ctrl-C would: SIGTERM on
// POSIX systems; on Windows, where a program without a console cannot be sent Ctrl-C, an
// event of this user's session named after the process. False when it cannot be asked.
bool requestStop(int id);

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_STOP_REQUESTS_H_
