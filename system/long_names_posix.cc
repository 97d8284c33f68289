/*
 * Gives back copies of the names and the path unchanged, as there are no short names to replace.
 */
#include "system/long_names.h"

namespace tovrel {

std::vector<std::string> longNames(const std::filesystem::path&,
                                   std::span<const std::string> names) {
  return {names.begin(), names.end()};
}

std::string withLongFileName(std::string_view path) { return std::string(path); }

}  // namespace tovrel
