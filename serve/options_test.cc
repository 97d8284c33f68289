#include "serve/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovrel {
namespace {

using namespace std::chrono_literals;

Listening loopback(const char* address, unsigned short port, std::string host) {
  return {{{asio::ip::make_address(address), port}}, false, std::move(host)};
}

TEST(OptionsTest, EachOptionAndThePathsInTheirOrder) {
  Options options;
  ASSERT_TRUE(parseOptions({"--no-browser", "maps", "--write", "--listen", "127.0.0.2:0",
                            "family.lst", "--findings-quiet", "0", "-", "--", "--check", "-x"},
                           options)
                  .ok());
  EXPECT_FALSE(options.browser);
  EXPECT_TRUE(options.writePages);
  EXPECT_FALSE(options.check) << "after --";
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.listen, loopback("127.0.0.2", 0, "127.0.0.2"));
  EXPECT_EQ(options.findingsQuiet, 0ms);
  EXPECT_EQ(options.paths, (std::vector<std::string>{"maps", "family.lst", "-", "--check", "-x"}));

  Options none;
  ASSERT_TRUE(parseOptions({}, none).ok());
  EXPECT_TRUE(none.browser);
  EXPECT_FALSE(none.listen);
  EXPECT_FALSE(none.findingsQuiet);

  Options help;
  ASSERT_TRUE(parseOptions({"--check", "-h", "--frobnicate"}, help).ok());
  EXPECT_TRUE(help.help) << "the rest is not read";
}

TEST(OptionsTest, ListeningOnThisMachineOnly) {
  const struct {
    const char* text;
    Listening listening;
  } kGood[] = {
      {"127.0.0.1:8213", loopback("127.0.0.1", 8213, "127.0.0.1")},
      {"127.9.9.9:0", loopback("127.9.9.9", 0, "127.9.9.9")},
      {"[::1]:80", loopback("::1", 80, "[::1]")},
      {"localhost:65535",
       {{{asio::ip::make_address("127.0.0.1"), 65535}, {asio::ip::make_address("::1"), 65535}},
        true,
        "localhost"}},
  };
  for (const auto& good : kGood) {
    Options options;
    ASSERT_TRUE(parseOptions({"--listen=" + std::string(good.text)}, options).ok()) << good.text;
    EXPECT_EQ(options.listen, good.listening) << good.text;
  }
  Listening base;
  ASSERT_TRUE(assetBaseListening("http://localhost:8213", base).ok());
  EXPECT_EQ(base.host, "localhost");
  ASSERT_TRUE(assetBaseListening("http://127.0.0.1", base).ok());
  EXPECT_EQ(base, loopback("127.0.0.1", 80, "127.0.0.1"));
  EXPECT_EQ(statusText(assetBaseListening("https://assets.example.org", base), Language::kEnglish),
            "the pages of this build load vis.js from https://assets.example.org, which is not "
            "this machine: give --listen 127.0.0.1:PORT");
}

TEST(OptionsTest, FaultsNameTheOptionAndWhatItNeeds) {
  const std::string kRefused =
      ": tovrel-serve serves this machine only (localhost, 127.0.0.1 or [::1]); a server for "
      "other people is set up with nginx, see the README";
  const struct {
    std::vector<std::string> arguments;
    std::string what;
  } kFaults[] = {
      {{"--listen"}, "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213"},
      {{"--listen", "127.0.0.1"},
       "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not '127.0.0.1'"},
      {{"--listen", "127.0.0.1:65536"},
       "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not '127.0.0.1:65536'"},
      {{"--listen=:80"}, "--listen needs ADDRESS:PORT, such as 127.0.0.1:8213, not ':80'"},
      {{"--listen", "0.0.0.0:8213"}, "--listen will not listen on 0.0.0.0:8213" + kRefused},
      {{"--listen", "[::]:80"}, "--listen will not listen on [::]:80" + kRefused},
      {{"--listen", "192.168.1.10:80"}, "--listen will not listen on 192.168.1.10:80" + kRefused},
      {{"--listen", "example.org:80"}, "--listen will not listen on example.org:80" + kRefused},
      {{"--findings-quiet"}, "--findings-quiet needs MILLISECONDS, such as 500"},
      {{"--findings-quiet", "soon"},
       "--findings-quiet needs MILLISECONDS up to 3600000, not 'soon'"},
      {{"--findings-quiet", "3600001"},
       "--findings-quiet needs MILLISECONDS up to 3600000, not '3600001'"},
      {{"--findings-quiet", "-1"}, "--findings-quiet needs MILLISECONDS up to 3600000, not '-1'"},
      {{"family.lst", "--frobnicate"}, "unknown option '--frobnicate' (see tovrel-serve --help)"},
  };
  for (const auto& fault : kFaults) {
    Options options;
    const Status parsed = parseOptions(fault.arguments, options);
    EXPECT_EQ(statusText(parsed, Language::kEnglish), fault.what) << fault.arguments.back();
    EXPECT_FALSE(parsed.namesPath) << fault.arguments.back();
  }
}

}  // namespace
}  // namespace tovrel
