/*
 * Maps a file name to a row of a fixed table by the text after its last dot. Both public functions
 * go through the same lookup and differ in what they take from the row: one the Content-Type, the
 * other the flag for what pages load. A name without a row gets the generic binary type and does
 * not count as page material.
 */
#include "serve/http/content_type.h"

#include <string>

namespace tovrel {

namespace {

struct Type {
  std::string_view extension;
  std::string_view type;
  bool loaded = false;  // a page, style sheet, script or picture, which pages load
};

// The row of the extension of `fileName`, in any letter case; nothing for one not known.
const Type* typeOf(std::string_view fileName) {
  // Static, so the pointer returned, and the views taken from its row, outlast the call.
  static constexpr Type kTypes[] = {
      {"htm", "text/html; charset=utf-8", true},
      {"html", "text/html; charset=utf-8", true},
      {"js", "text/javascript; charset=utf-8", true},
      {"mjs", "text/javascript; charset=utf-8", true},
      {"css", "text/css; charset=utf-8", true},
      {"json", "application/json; charset=utf-8"},
      {"map", "application/json; charset=utf-8"},
      {"txt", "text/plain; charset=utf-8"},
      {"lst", "text/plain; charset=utf-8"},
      {"md", "text/plain; charset=utf-8"},
      {"svg", "image/svg+xml; charset=utf-8", true},
      {"png", "image/png", true},
      {"jpg", "image/jpeg", true},
      {"jpeg", "image/jpeg", true},
      {"gif", "image/gif", true},
      {"webp", "image/webp", true},
      {"ico", "image/x-icon", true},
  };
  const size_t dot = fileName.rfind('.');
  const size_t slash = fileName.find_last_of("/\\");
  // A dot before the last slash belongs to a folder: "dir.js/file" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return nullptr;
  }
  std::string extension(fileName.substr(dot + 1));
  for (char& c : extension) {
    // ASCII letters alone are lowered, whatever the locale; the table's extensions must be in
    // lower case to match.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const Type& type : kTypes) {
    if (type.extension == extension) return &type;
  }
  return nullptr;
}

}  // namespace

std::string_view contentType(std::string_view fileName) {
  const Type* type = typeOf(fileName);
  return type != nullptr ? type->type : "application/octet-stream";
}

bool isPageMaterial(std::string_view fileName) {
  const Type* type = typeOf(fileName);
  return type != nullptr && type->loaded;
}

}  // namespace tovrel
