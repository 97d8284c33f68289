#include "serve/tray/tray_options.h"

#include <gtest/gtest.h>

namespace tovrel {
namespace {

TEST(TrayOptionsTest, WhatTovrelServeIsGiven) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;
    std::vector<std::string> serve;
  };
  const Case kCases[] = {
      // At logon: the user's folder, no browser.
      {{"tovrel-tray"}, "D:\\docs\\tovrel", {"--no-browser", "--", "D:\\docs\\tovrel"}},
      {{"tovrel-tray", "--pages"}, "D:\\docs\\tovrel", {"--no-browser", "--", "D:\\docs\\tovrel"}},
      // A list file opened in Explorer opens its live page; a name like an option is a name.
      {{"tovrel-tray", "C:\\maps\\가족.lst"}, "", {"--", "C:\\maps\\가족.lst"}},
      {{"tovrel-tray", "--", "--write"}, "D:\\t", {"--", "--write", "D:\\t"}},
      {{"tovrel-tray", "--listen", "x.lst"}, "", {"--", "--listen", "x.lst"}},
  };
  for (const Case& c : kCases) {
    const TrayOptions options = parseTrayOptions(c.arguments);
    EXPECT_FALSE(options.stop);
    EXPECT_EQ(serveArguments(options, c.folder), c.serve) << c.arguments.back();
  }
}

TEST(TrayOptionsTest, TheInstallersOptions) {
  EXPECT_TRUE(parseTrayOptions({"tovrel-tray", "--stop"}).stop);
  EXPECT_FALSE(parseTrayOptions({"tovrel-tray", "--stop"}).uninstall);
  EXPECT_TRUE(parseTrayOptions({"tovrel-tray", "--uninstall"}).uninstall);
  EXPECT_TRUE(parseTrayOptions({"tovrel-tray", "--pages"}).openPages);
  EXPECT_FALSE(parseTrayOptions({"tovrel-tray", "--", "--stop"}).stop);
}

}  // namespace
}  // namespace tovrel
