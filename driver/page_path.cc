#include "driver/page_path.h"

namespace tovrel {

std::string pagePathFor(std::string_view listPath) {
#ifdef _WIN32
  constexpr std::string_view kSeparators = "/\\";
#else
  constexpr std::string_view kSeparators = "/";
#endif
  const size_t lastSeparator = listPath.find_last_of(kSeparators);
  const size_t nameStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
  const size_t dot = listPath.find('.', nameStart);
  const size_t baseEnd = dot == std::string_view::npos ? listPath.size() : dot;
  std::string page(listPath.substr(0, baseEnd));
  page += ".htm";
  return page;
}

}  // namespace tovrel
