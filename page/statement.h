#ifndef TOVREL_PAGE_STATEMENT_H_
#define TOVREL_PAGE_STATEMENT_H_

#include <string_view>

#include "page/page_stream.h"

namespace tovrel {

// The graph section is made of statements that push one object into the page's nodesArray
// or edgesArray; each is an opening line, property lines, a closing line and an empty line.
void beginNodeStatement(PageStream& page);
void beginEdgeStatement(PageStream& page);
void endStatement(PageStream& page);

// Appends a property line that holds no user value, e.g. "\t\t\tshape: 'circle',".
void fixedLine(PageStream& page, std::string_view line);

// Appends `before`, then `value` escaped for the single-quoted string it sits in, then
// `after` and the line end. `before` carries the indentation and the opening quote.
void valueLine(PageStream& page, std::string_view before, std::string_view value,
               std::string_view after);

}  // namespace tovrel

#endif  // TOVREL_PAGE_STATEMENT_H_
