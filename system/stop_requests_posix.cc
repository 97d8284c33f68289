/*
 * Turns the first of three signals into one call of `stop`, made by whichever thread runs `io`.
 */
#include "system/stop_requests.h"

#include <signal.h>
#include <sys/types.h>

namespace tovrel {

std::shared_ptr<void> watchStopRequests(asio::io_context& io, std::function<void()> stop) {
  auto signals = std::make_shared<asio::signal_set>(io, SIGINT, SIGTERM, SIGHUP);
  signals->async_wait([stop = std::move(stop)](const boost::system::error_code& error, int) {
    if (!error) stop();
  });
  return signals;
}

// kill takes 0 and negative ids for groups of processes, so they are refused first.
bool requestStop(int id) { return id > 0 && kill(static_cast<pid_t>(id), SIGTERM) == 0; }

}  // namespace tovrel
