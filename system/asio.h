#ifndef TOVREL_SYSTEM_ASIO_H_
#define TOVREL_SYSTEM_ASIO_H_

// Boost.Asio as the programs use it. Boost 1.74's Asio uses std::exchange without including
// <utility>, which GCC 12 in C++20 mode no longer brings in on its way, so <utility> comes
// first.
// clang-format off
#include <utility>
#include <boost/asio.hpp>
// clang-format on

namespace tovrel {
namespace asio = boost::asio;
using tcp = boost::asio::ip::tcp;
}  // namespace tovrel

#endif  // TOVREL_SYSTEM_ASIO_H_
