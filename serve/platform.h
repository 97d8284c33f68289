#ifndef TOVREL_SERVE_PLATFORM_H_
#define TOVREL_SERVE_PLATFORM_H_

// What differs between Windows and POSIX systems for tovrel-serve, in one place.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serve/beast.h"

namespace tovrel {

// The command line as UTF-8, on Windows from its wide form whatever the code page.
std::vector<std::string> programArguments(int argc, char** argv);

// The running program's own file, links resolved.
std::filesystem::path programPath();

// Writes one line to stdout or stderr and flushes it; on a Windows console in its wide form,
// so that Korean names show whatever the console's code page.
void printLine(std::FILE* stream, std::string_view utf8Line);

// True when the program has a console window of its own that closes when it ends: started
// from Explorer on Windows, never on a POSIX system.
bool ownsConsoleWindow();

// Keeps a console window of its own open until Enter is pressed, so that a fault can be read.
void waitBeforeClosing();

// Calls `stop` once on Ctrl-C, on SIGTERM and SIGHUP on POSIX systems, and on Windows also
// when the console window is closed or the user logs off (the system ends the process soon
// after, so the handler waits until the returned handle is released). Keep the handle while
// the server runs.
std::shared_ptr<void> watchStopRequests(asio::io_context& io, std::function<void()> stop);

// Sets the process up for serving: as many sockets as the system allows it (1024 by default
// on Linux), and no SIGPIPE when a reader of its output has gone.
void prepareProcess();

// How a listening socket is set up so that a second server cannot take a port that is in
// use (on Windows SO_REUSEADDR would allow that), while a port left in TIME_WAIT can be
// taken again at once.
void setListenOptions(tcp::acceptor& acceptor, boost::system::error_code& error);

}  // namespace tovrel

#endif  // TOVREL_SERVE_PLATFORM_H_
