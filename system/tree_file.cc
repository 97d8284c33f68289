/*
 * Hands an open file's handle from one TreeFile to another, -1 standing for none, so that it is
 * closed once.
 */
#include "system/tree_file.h"

#include <utility>

namespace tovrel {

TreeFile::TreeFile(TreeFile&& other) noexcept
    : native(std::exchange(other.native, -1)),
      version(other.version),
      linkTarget(std::move(other.linkTarget)) {}

TreeFile& TreeFile::operator=(TreeFile&& other) noexcept {
  // The handle held before passes to `other`, which closes it when destroyed.
  std::swap(native, other.native);
  version = other.version;
  linkTarget = std::move(other.linkTarget);
  return *this;
}

std::intptr_t TreeFile::release() { return std::exchange(native, -1); }

}  // namespace tovrel
