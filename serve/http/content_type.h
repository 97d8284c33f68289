#ifndef TOVREL_SERVE_HTTP_CONTENT_TYPE_H_
#define TOVREL_SERVE_HTTP_CONTENT_TYPE_H_

#include <string_view>

namespace tovrel {

// The Content-Type for a file of this name, by its extension in any letter case, with
// "; charset=utf-8" on text; "application/octet-stream" for an extension not known.
std::string_view contentType(std::string_view fileName);

// True for the kinds of file that a page loads: pages, style sheets, scripts and pictures,
// by the extension of `fileName` in any letter case.
bool isPageMaterial(std::string_view fileName);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_CONTENT_TYPE_H_
