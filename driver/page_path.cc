#include "driver/page_path.h"

#include <algorithm>

#include "system/files.h"

namespace tovrel {

std::string pagePathFor(std::string_view listPath) {
  const auto lastSeparator = std::find_if(listPath.rbegin(), listPath.rend(), isPathSeparator);
  const size_t nameStart = static_cast<size_t>(listPath.rend() - lastSeparator);
  const size_t dot = listPath.find('.', nameStart);
  const size_t baseEnd = dot == std::string_view::npos ? listPath.size() : dot;
  std::string page(listPath.substr(0, baseEnd));
  page += ".htm";
  return page;
}

}  // namespace tovrel
