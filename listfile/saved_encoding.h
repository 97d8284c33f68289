#ifndef TOVREL_LISTFILE_SAVED_ENCODING_H_
#define TOVREL_LISTFILE_SAVED_ENCODING_H_

#include <string_view>

namespace tovrel {

// What a list file that reads as no graph was most likely saved as, besides UTF-8, so that the
// user can be told how to save it again: Notepad's "Unicode" choices (UTF-16), and its "ANSI"
// on a Korean Windows (code page 949, EUC-KR with the extra Hangul of the Unified Hangul Code).
enum class SavedEncoding { kUnknown, kUtf16, kCp949 };

// UTF-16 for a text that starts with UTF-16's byte-order mark (FF FE or FE FF), or has a NUL
// in every other byte of its first line (the bytes before the first LF, at least two): ASCII
// in UTF-16, which is also UTF-8. CP949 for a text that is not UTF-8 but is wholly code page
// 949, with Hangul in it. Otherwise unknown.
SavedEncoding savedEncodingOf(std::string_view text);

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_SAVED_ENCODING_H_
