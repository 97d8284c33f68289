#ifndef TOVREL_SERVE_HTTP_BEAST_H_
#define TOVREL_SERVE_HTTP_BEAST_H_

// Boost.Beast and Boost.Asio as tovrel-serve uses them.
// clang-format off
#include "system/asio.h"
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
// clang-format on

namespace tovrel {
namespace beast = boost::beast;
namespace http = boost::beast::http;
}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_BEAST_H_
