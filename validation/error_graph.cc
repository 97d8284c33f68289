#include "validation/error_graph.h"

#include "page/statement.h"

namespace tovrel {

void writeErrorGraph(PageStream& page, const std::vector<ErrorEntry>& errors) {
  beginNodeStatement(page);
  fixedLine(page, "\t\t\tid: 'Error',");
  fixedLine(page, "\t\t\tlabel: 'Syntax Error!',");
  fixedLine(page, "\t\t\tshape: 'circle',");
  fixedLine(page, "\t\t\tcolor: {background: 'white', border: 'red'}");
  endStatement(page);
  for (const ErrorEntry& error : errors) {
    beginNodeStatement(page);
    valueLine(page, "\t\t\tid: '", error.id, "',");
    valueLine(page, "\t\t\tlabel: '", error.wrong, "',");
    valueLine(page, "\t\t\tshape: '", error.shape, "'");
    endStatement(page);
  }
  for (const ErrorEntry& error : errors) {
    beginEdgeStatement(page);
    fixedLine(page, "\t\t\tfrom: 'Error',");
    valueLine(page, "\t\t\tto: '", error.id, "',");
    valueLine(page, "\t\t\tlabel: '", error.message, "',");
    fixedLine(page, "\t\t\tarrows: ''");
    endStatement(page);
  }
}

}  // namespace tovrel
