#ifndef TOVREL_SERVE_HTTP_REQUEST_PATH_H_
#define TOVREL_SERVE_HTTP_REQUEST_PATH_H_

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovrel {

// The path of a request target, split at "/" into percent-decoded segments: "/" gives none,
// "/pages/%EA%B0%80/a.htm" gives {"pages", "가", "a.htm"}. The query and fragment are dropped.
// Nothing when the target can name no file that is served, on any system:
//  - it does not start with "/", holds an empty segment ("//", a trailing "/": no folder
//    is listed), or a "%" not followed by two hex digits;
//  - a decoded segment starts with "." (so ".." and "." and hidden files), ends with "." or
//    " " (which Windows drops), is not UTF-8, or holds a control character, "/", "\", ":"
//    (drive letters, streams), or * ? " < > |;
//  - a decoded segment is a name Windows keeps for a device (CON, nul.txt, COM1, ...).
std::optional<std::vector<std::string>> requestSegments(std::string_view target);

// The path of a request target split at "/" into percent-decoded segments, with none of the
// checks of requestSegments on what they hold: for the addresses that name no file, such as a
// live page's. Nothing when it does not start with "/", holds an empty segment or a "%" not
// followed by two hex digits.
std::optional<std::vector<std::string>> decodedSegments(std::string_view target);

// True when requestSegments accepts `segment` as one decoded segment of a path.
bool isServableSegment(std::string_view segment);

// `segment` percent-encoded for a URL path: every byte but letters, digits and - . _ ~.
std::string urlEncoded(std::string_view segment);

// Where a tree is published: the segments a target starts with, and the folder they stand for.
struct Mount {
  std::vector<std::string> prefix;  // {"Graph", "vis"}, {"pages", "maps"}
  std::filesystem::path root;
};

// The segments after `prefix`, when `segments` start with it and hold at least one more.
std::optional<std::span<const std::string>> segmentsUnder(std::span<const std::string> segments,
                                                          std::span<const std::string> prefix);

// `root` joined with `segments`, as UTF-8 on every system; nothing unless there is at least
// one and requestSegments would accept each of them.
std::optional<std::filesystem::path> fileUnder(const std::filesystem::path& root,
                                               std::span<const std::string> segments);

// The file under `mount.root` that a request target names, or nothing: not found. Only the
// text is looked at; links are followed, and checked to stay inside the tree, when the file
// is opened.
std::optional<std::filesystem::path> mapRequestPath(std::string_view target, const Mount& mount);

}  // namespace tovrel

#endif  // TOVREL_SERVE_HTTP_REQUEST_PATH_H_
