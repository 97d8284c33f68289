#include "listfile/notice.h"

#include "page/statement.h"

namespace tovrel {

void criticalError(PageStream& page, const Notice& notice) {
  beginNodeStatement(page);
  fixedLine(page, "\t\t\tid: 'Subject',");
  valueLine(page, "\t\t\tlabel: '", notice.title, "',");
  fixedLine(page, "\t\t\tshape: 'circle',");
  fixedLine(page, "\t\t\tcolor: {background: 'white', border: 'red'}");
  endStatement(page);

  beginNodeStatement(page);
  fixedLine(page, "\t\t\tid: 'Object',");
  valueLine(page, "\t\t\tlabel: '", notice.issue, "',");
  fixedLine(page, "\t\t\tshape: 'box'");
  endStatement(page);

  beginEdgeStatement(page);
  fixedLine(page, "\t\t\tfrom: 'Subject',");
  fixedLine(page, "\t\t\tto: 'Object',");
  valueLine(page, "\t\t\tlabel: '", notice.message, "',");
  fixedLine(page, "\t\t\tarrows: ''");
  endStatement(page);
}

}  // namespace tovrel
