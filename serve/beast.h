#ifndef TOVREL_SERVE_BEAST_H_
#define TOVREL_SERVE_BEAST_H_

// Boost.Beast and Boost.Asio as tovrel-serve uses them. Boost 1.74's Asio uses std::exchange
// without including <utility>, which GCC 12 in C++20 mode no longer brings in on its way, so
// <utility> comes first.
// clang-format off
#include <utility>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
// clang-format on

namespace tovrel {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
}  // namespace tovrel

#endif  // TOVREL_SERVE_BEAST_H_
