/*
 * Copies the argc strings of argv byte for byte, without conversion.
 */
#include "system/arguments.h"

namespace tovrel {

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tovrel
