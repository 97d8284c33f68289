#include "render/graph_statements.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "render/script_text.h"
#include "render/statement.h"

namespace tovrel {
namespace {

// Lookup by name that finds the first entry of that name in list order.
template <typename Entry>
std::unordered_map<std::string_view, const Entry*> firstByName(const std::vector<Entry>& entries) {
  std::unordered_map<std::string_view, const Entry*> byName;
  byName.reserve(entries.size());
  for (const Entry& entry : entries) byName.emplace(entry.name, &entry);
  return byName;
}

std::string underlined(std::string_view label) {
  std::string title = "<u>";
  appendHtmlEscaped(title, label);
  title += "</u>";
  return title;
}

std::string pictureElement(std::string_view address) {
  std::string title = "<img src=\"";
  appendHtmlEscaped(title, address);
  title += "\"/>";
  return title;
}

std::string displayLabel(std::string_view label) {
  std::string shown(label);
  std::replace(shown.begin(), shown.end(), '_', ' ');
  return shown;
}

void writeNode(PageStream& page, const NodeEntry& node, const ClassEntry& look) {
  const bool linked = node.url1 != kNull;
  std::string title;
  if (linked) {
    title = underlined(node.label);
  } else {
    appendHtmlEscaped(title, node.label);
  }
  // Options "1" and "2" draw the picture itself. Option "0" keeps the class's look and shows
  // the picture as the tooltip; unknown options draw the picture with that tooltip.
  std::string_view pictureShape;  // empty: drawn in the class's look
  if (node.url3 != kNull) {
    if (node.option == "1") {
      pictureShape = "image";
    } else if (node.option == "2") {
      pictureShape = "circularImage";
    } else {
      if (node.option != "0") pictureShape = "image";
      title = pictureElement(node.url3);
    }
  }
  const std::string_view address = linked ? std::string_view(node.url1) : std::string_view();

  beginNodeStatement(page);
  valueLine(page, "\t\t\tid: '", node.id, "',");
  valueLine(page, "\t\t\tlabel: '", displayLabel(node.label), "',");
  valueLine(page, "\t\t\ttitle: '", title, "',");
  if (pictureShape.empty()) {
    valueLine(page, "\t\t\tshape: '", look.shape, "',");
    fixedLine(page, "\t\t\tcolor: {background: 'white',");
    valueLine(page, "\t\t\t\tborder: '", look.color, "'");
    fixedLine(page, "\t\t\t\t},");
  } else {
    valueLine(page, "\t\t\tshape: '", pictureShape, "',");
    valueLine(page, "\t\t\timage: '", node.url3, "',");
  }
  valueLine(page, "\t\t\turl: '", address, "'");
  endStatement(page);
}

void writeEdge(PageStream& page, const LinkEntry& link, const LinkInfo& info) {
  beginEdgeStatement(page);
  valueLine(page, "\t\t\tfrom: '", link.source, "',");
  valueLine(page, "\t\t\tto: '", link.target, "',");
  valueLine(page, "\t\t\tlabel: '", info.label, "',");
  valueLine(page, "\t\t\ttitle: '", info.title, "',");
  if (info.arrow == "sequence") {
    fixedLine(page, "\t\t\tarrows: 'to',");
    fixedLine(page, "\t\t\twidth: 8,");
    fixedLine(page, "\t\t\tcolor: { color: 'orange', highlight: 'gold', opacity: 1.0 },");
    fixedLine(page, "\t\t\tsmooth: {");
    fixedLine(page, "\t\t\t\ttype: 'cubicBezier',");
    fixedLine(page, "\t\t\t\tforceDirection: 'vertical',");
    fixedLine(page, "\t\t\t\troundness: 0,");
    fixedLine(page, "\t\t\t},");
  } else {
    valueLine(page, "\t\t\tarrows: '", info.arrow, "',");
  }
  endStatement(page);
}

}  // namespace

LinkInfo getLinkInfo(const RelationEntry& relation) {
  LinkInfo info{{}, {}, relation.arrow};
  const std::string& option = relation.option;
  if (option == "0") {
    appendHtmlEscaped(info.title, relation.name);
  } else if (option == "2") {
    info.label = relation.alias;
    appendHtmlEscaped(info.title, relation.name);
  } else if (option == "3") {
    info.label = relation.name + "(" + relation.alias + ")";
    appendHtmlEscaped(info.title, relation.name);
  } else {  // "1", and any code the list file invents
    info.label = relation.name;
    if (relation.alias != kNull) appendHtmlEscaped(info.title, relation.alias);
  }
  return info;
}

void writeGraphStatements(PageStream& page, const GraphModel& model) {
  const auto classes = firstByName(model.category);
  for (const NodeEntry& node : model.nodes) writeNode(page, node, *classes.at(node.category));

  // Each relation's label and title are worked out once, not once per link.
  std::unordered_map<std::string_view, LinkInfo> relations;
  relations.reserve(model.relation.size());
  for (const RelationEntry& relation : model.relation) {
    if (!relations.contains(relation.name)) relations.emplace(relation.name, getLinkInfo(relation));
  }
  for (const LinkEntry& link : model.links) writeEdge(page, link, relations.at(link.relation));
}

}  // namespace tovrel
