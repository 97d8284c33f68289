// The converter's entry point: one argument, the list file; the page goes beside it.

#include <string>
#include <vector>

#include "driver/display_network.h"
#include "driver/file_system.h"
#include "driver/page_path.h"
#include "driver/page_template.h"

// Set by the build: 1 or 2, and the asset server's address.
#ifndef TOVREL_EDITION
#error "TOVREL_EDITION must be defined"
#endif
#ifndef TOVREL_ASSET_BASE
#error "TOVREL_ASSET_BASE must be defined"
#endif

namespace {

// The path as the user typed it, but on one line whatever it holds.
std::string printable(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  const std::vector<std::string> arguments = tovrel::utf8Arguments(argc, argv);
  if (arguments.size() < 2) return 0;
  const std::string& listPath = arguments[1];

  const tovrel::PageSettings settings{static_cast<tovrel::Edition>(TOVREL_EDITION),
                                      TOVREL_ASSET_BASE};
  const tovrel::Status status =
      tovrel::displayNetwork(listPath, tovrel::pagePathFor(listPath), settings);
  if (status.ok()) return 0;
  const char* program = TOVREL_EDITION == 1 ? "tovrel1" : "tovrel2";
  tovrel::printErrorLine(std::string(program) + ": " + status.what + ": '" +
                         printable(status.path) + "': " + status.reason);
  return 1;
}
