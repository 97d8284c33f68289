/*
 * Appends the pieces of a push statement to the page's buffer; a begin call comes first and
 * endStatement last.
 */
#include "page/statement.h"

#include "page/script_text.h"

namespace tovrel {

void beginNodeStatement(PageStream& page) { page.buffer += "\t\tnodesArray.push({\n"; }

void beginEdgeStatement(PageStream& page) { page.buffer += "\t\tedgesArray.push({\n"; }

void endStatement(PageStream& page) {
  page.buffer += "\t\t});\n\n";
  // A stream without a drain keeps its text, so callers can take it from the buffer.
  drainIfFull(page);
}

void fixedLine(PageStream& page, std::string_view line) {
  page.buffer += line;
  page.buffer += '\n';
}

void valueLine(PageStream& page, std::string_view before, std::string_view value,
               std::string_view after) {
  page.buffer += before;
  // Only the value is escaped, as the quotes in the other two must stay.
  appendScriptString(page.buffer, value);
  page.buffer += after;
  page.buffer += '\n';
}

}  // namespace tovrel
