/*
 * Chooses the Content-Type of a file from its name alone, by looking up the extension in a small
 * fixed table. The result points to a string literal, so it stays valid after the call.
 */
#include "serve/content_type.h"

#include <string>

namespace tovrel {

std::string_view contentType(std::string_view fileName) {
  struct Type {
    std::string_view extension;
    std::string_view type;
  };
  // Extensions stand here in lower case and without the dot, because the name's extension is
  // brought to that form before the comparison.
  static constexpr Type kTypes[] = {
      {"htm", "text/html; charset=utf-8"},
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"json", "application/json; charset=utf-8"},
      {"map", "application/json; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"lst", "text/plain; charset=utf-8"},
      {"md", "text/plain; charset=utf-8"},
      {"svg", "image/svg+xml; charset=utf-8"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"ico", "image/x-icon"},
  };
  const size_t dot = fileName.rfind('.');
  const size_t slash = fileName.find_last_of("/\\");
  // The dot must come after the last slash of either kind: "v1.2/README" has no extension, while
  // "lib/vis.min.JS" gives "js".
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const Type& type : kTypes) {
      if (type.extension == extension) return type.type;
    }
  }
  return "application/octet-stream";
}

}  // namespace tovrel
