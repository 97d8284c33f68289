// libFuzzer target: whatever the request target, a file it is mapped to lies inside the root,
// named by segments that no system reads as a way out of it; and the segments of a target,
// encoded again, read back as the same segments.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "serve/http/request_path.h"

namespace {

const tovrel::Mount kMount{{"pages", "maps"}, std::filesystem::path("/srv/maps")};

bool isSafeName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Most inputs are made to reach the mount, so that the fuzzer works on what follows it.
  const std::string target =
      !input.empty() && input[0] == '/' ? std::string(input) : "/pages/maps/" + std::string(input);

  if (const auto file = tovrel::mapRequestPath(target, kMount)) {
    auto part = file->begin();
    for (const auto& rootPart : kMount.root) {
      if (part == file->end() || *part != rootPart) std::abort();
      ++part;
    }
    if (part == file->end()) std::abort();  // the root itself
    for (; part != file->end(); ++part) {
      const std::u8string name = part->u8string();
      if (!isSafeName(std::string(name.begin(), name.end()))) std::abort();
    }
  }
  if (const auto segments = tovrel::requestSegments(target)) {
    std::string again;
    for (const std::string& segment : *segments) again += "/" + tovrel::urlEncoded(segment);
    if (again.empty()) again = "/";
    if (tovrel::requestSegments(again) != segments) std::abort();
  }
  return 0;
}
