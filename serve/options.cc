#include "serve/options.h"

#include <algorithm>
#include <charconv>

namespace tovrel {
namespace {

// The number of milliseconds of --findings-quiet, up to an hour.
Status parseMilliseconds(std::string_view text, std::chrono::milliseconds& time) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() ||
      number > 3600000) {
    return fault("--findings-quiet needs MILLISECONDS up to 3600000, not '" + std::string(text) +
                 "'");
  }
  time = std::chrono::milliseconds(number);
  return {};
}

// The option `argument` and, for one that takes a value, the next argument.
Status parseOption(const std::vector<std::string>& arguments, size_t& i, Options& options) {
  const std::string& argument = arguments[i];
  const bool last = i + 1 == arguments.size();
  if (argument == "--help" || argument == "-h") {
    options.help = true;
  } else if (argument == "--listen" || argument.starts_with("--listen=")) {
    if (argument == "--listen" && last) {
      return fault("--listen needs ADDRESS:PORT, such as 127.0.0.1:8213");
    }
    const std::string text = argument == "--listen" ? arguments[++i] : argument.substr(9);
    return parseListening(text, options.listen.emplace());
  } else if (argument == "--no-browser") {
    options.browser = false;
  } else if (argument == "--write") {
    options.writePages = true;
  } else if (argument == "--findings-quiet") {
    if (last) return fault("--findings-quiet needs MILLISECONDS, such as 500");
    return parseMilliseconds(arguments[++i], options.findingsQuiet.emplace());
  } else if (argument == "--check") {
    options.check = true;
  } else {
    return fault("unknown option '" + argument + "' (see tovrel-serve --help)");
  }
  return {};
}

}  // namespace

Status parseOptions(const std::vector<std::string>& arguments, Options& options) {
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size() && !options.help; ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || !argument.starts_with("-") || argument.size() == 1) {
      options.paths.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (Status parsed = parseOption(arguments, i, options); !parsed.ok()) {
      return parsed;
    }
  }
  return {};
}

Status parseListening(std::string_view text, Listening& listening) {
  const size_t colon = text.rfind(':');
  const std::string_view port = colon == std::string_view::npos ? "" : text.substr(colon + 1);
  std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
  unsigned number = 0;
  const bool portOk =
      !port.empty() && port.size() <= 5 &&
      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      (number = static_cast<unsigned>(std::stoul(std::string(port)))) <= 65535;
  if (!portOk || host.empty()) {
    return fault("--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not '" + std::string(text) +
                 "'");
  }
  const auto portNumber = static_cast<unsigned short>(number);
  listening = {};
  listening.host = std::string(host);
  if (host == "localhost") {
    listening.endpoints = {{asio::ip::make_address("127.0.0.1"), portNumber},
                           {asio::ip::make_address("::1"), portNumber}};
    listening.ipv6Optional = true;
    return {};
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  boost::system::error_code error;
  const asio::ip::address address = asio::ip::make_address(std::string(host), error);
  if (!error && address.is_loopback()) {
    listening.endpoints = {{address, portNumber}};
    return {};
  }
  return fault("--listen will not listen on " + std::string(text) +
               ": tovrel-serve serves this machine only (localhost, 127.0.0.1 or [::1]); a "
               "server for other people is set up with nginx, see the README");
}

Status assetBaseListening(std::string_view assetBase, Listening& listening) {
  std::string_view base = assetBase;
  if (base.starts_with("http://")) {
    base.remove_prefix(7);
    std::string hostAndPort(base);
    const bool bracketed = hostAndPort.starts_with('[');
    const size_t close = hostAndPort.find(']');
    if (hostAndPort.rfind(':') == std::string::npos ||
        (bracketed && close != std::string::npos && hostAndPort.rfind(':') < close)) {
      hostAndPort += ":80";
    }
    if (parseListening(hostAndPort, listening).ok()) return {};
  }
  return fault("the pages of this build load vis.js from " + std::string(assetBase) +
               ", which is not this machine: give --listen 127.0.0.1:PORT");
}

std::vector<std::string> usageLines(std::string_view assetBase) {
  return {
      "usage: tovrel-serve [--listen ADDRESS:PORT] [--no-browser] [--write] [LIST FILE | "
      "FOLDER...]",
      "       tovrel-serve --check LIST FILE | FOLDER...",
      "Publishes vis.js for the pages of tovrel2 and tovrel1, and each FOLDER of pages under",
      "/pages/<folder name>/, on this machine only. ADDRESS is localhost, 127.0.0.1 (or another",
      "127.x.x.x) or [::1]; PORT 0 takes a free port. Without --listen: " + std::string(assetBase) +
          ".",
      "Each LIST FILE, and each *.lst in a FOLDER, gets a live page that redraws whenever the",
      "list file is saved, at /live/<secret>/<name>.htm: the secret is new at each start and",
      "shown only in the banner. The first opens in the browser unless",
      "--no-browser is given. --write also writes the page beside the list file on every save,",
      "as tovrel2 does. The findings of each save are printed as \"family.lst:14: q9: invalid",
      "Target name\". --check prints them once for each list file and exits, with status 1",
      "when there are any. A save that brings findings to a page without any, or leaves the",
      "list file empty or gone, is shown once the list file has been left alone for",
      "--findings-quiet MILLISECONDS more (500), so that the first half of a save is not shown.",
  };
}

}  // namespace tovrel
