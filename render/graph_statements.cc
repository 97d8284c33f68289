#include "render/graph_statements.h"

#include <algorithm>
#include <vector>

#include "listfile/name_index.h"
#include "page/script_text.h"
#include "page/statement.h"
#include "render/web_address.h"

namespace tovrel {
namespace {

// Text buffers reused from statement to statement, so that a node costs no allocation.
struct Scratch {
  std::string label;
  std::string title;
};

std::string_view displayLabel(std::string_view label, std::string& scratch) {
  if (label.find('_') == std::string_view::npos) return label;
  scratch.assign(label);
  std::replace(scratch.begin(), scratch.end(), '_', ' ');
  return scratch;
}

// The tooltip, which the viewer shows as HTML: the label, underlined when the node has a web
// address, or the node's picture.
std::string_view nodeTitle(std::string_view label, bool linked, std::string_view picture,
                           std::string& scratch) {
  scratch.clear();
  if (!picture.empty()) {
    scratch += "<img src=\"";
    appendHtmlEscaped(scratch, picture);
    scratch += "\"/>";
  } else if (linked) {
    scratch += "<u>";
    appendHtmlEscaped(scratch, label);
    scratch += "</u>";
  } else {
    if (!needsHtmlEscaping(label)) return label;
    appendHtmlEscaped(scratch, label);
  }
  return scratch;
}

// The lines of a node statement that draw it in its class's look, the same for every node of
// the class and so written once per class.
std::string classLook(const GraphModel& model, const ClassEntry& look) {
  PageStream lines;
  valueLine(lines, "\t\t\tshape: '", model.text(look.shape), "',");
  fixedLine(lines, "\t\t\tcolor: {background: 'white',");
  valueLine(lines, "\t\t\t\tborder: '", model.text(look.color), "'");
  fixedLine(lines, "\t\t\t\t},");
  return std::move(lines.buffer);
}

void writeNode(PageStream& page, const GraphModel& model, const NodeEntry& node,
               std::string_view look, Scratch& scratch) {
  const std::string_view url1 = model.text(node.url1), url3 = model.text(node.url3);
  const std::string_view option = model.text(node.option);
  const std::string_view label = model.text(node.label);
  const bool linked = url1 != kNull && isSafeToOpen(url1);  // an unsafe one as if "null"
  // Options "1" and "2" draw the picture itself. Option "0" keeps the class's look and shows
  // the picture as the tooltip; unknown options draw the picture with that tooltip.
  std::string_view pictureShape;  // empty: drawn in the class's look
  std::string_view pictureTitle;  // empty: the label is the tooltip
  if (url3 != kNull) {
    if (option == "1") {
      pictureShape = "image";
    } else if (option == "2") {
      pictureShape = "circularImage";
    } else {
      if (option != "0") pictureShape = "image";
      pictureTitle = url3;
    }
  }

  // The same lines as beginNodeStatement, valueLine and endStatement would write, with the
  // text between two values appended in one piece: this is the loop of millions of nodes.
  std::string& out = page.buffer;
  out += "\t\tnodesArray.push({\n\t\t\tid: '";
  appendScriptString(out, model.text(node.id));
  out += "',\n\t\t\tlabel: '";
  appendScriptString(out, displayLabel(label, scratch.label));
  out += "',\n\t\t\ttitle: '";
  appendScriptString(out, nodeTitle(label, linked, pictureTitle, scratch.title));
  out += "',\n";
  if (pictureShape.empty()) {
    out += look;
  } else {
    out += "\t\t\tshape: '";
    appendScriptString(out, pictureShape);
    out += "',\n\t\t\timage: '";
    appendScriptString(out, url3);
    out += "',\n";
  }
  out += "\t\t\turl: '";
  if (linked) appendScriptString(out, url1);
  out += "'\n\t\t});\n\n";
  drainIfFull(page);
}

// The lines of an edge statement after its ends, and the statement's end: the same for every
// link of a relation, and so written once per relation.
std::string edgeRest(const LinkInfo& info) {
  PageStream lines;
  valueLine(lines, "\t\t\tlabel: '", info.label, "',");
  valueLine(lines, "\t\t\ttitle: '", info.title, "',");
  if (info.arrow == "sequence") {
    fixedLine(lines, "\t\t\tarrows: 'to',");
    fixedLine(lines, "\t\t\twidth: 8,");
    fixedLine(lines, "\t\t\tcolor: { color: 'orange', highlight: 'gold', opacity: 1.0 },");
    fixedLine(lines, "\t\t\tsmooth: {");
    fixedLine(lines, "\t\t\t\ttype: 'cubicBezier',");
    fixedLine(lines, "\t\t\t\tforceDirection: 'vertical',");
    fixedLine(lines, "\t\t\t\troundness: 0,");
    fixedLine(lines, "\t\t\t},");
  } else {
    valueLine(lines, "\t\t\tarrows: '", info.arrow, "',");
  }
  endStatement(lines);
  return std::move(lines.buffer);
}

void writeEdge(PageStream& page, const GraphModel& model, const LinkEntry& link,
               std::string_view rest) {
  // As in writeNode, the statement's fixed text goes in few pieces.
  std::string& out = page.buffer;
  out += "\t\tedgesArray.push({\n\t\t\tfrom: '";
  appendScriptString(out, model.text(link.source));
  out += "',\n\t\t\tto: '";
  appendScriptString(out, model.text(link.target));
  out += "',\n";
  out += rest;
  drainIfFull(page);
}

// For each entry that is the first of its name, what `make` gives for it; the texts of later
// entries of the same name stay empty, as lookups never reach them.
template <typename Entry, typename Make>
std::vector<std::string> perFirstEntry(const NameIndex& index, const LargeVector<Entry>& entries,
                                       const Make& make) {
  std::vector<std::string> texts(entries.size());
  index.forEachFirstEntry([&](size_t entry) { texts[entry] = make(entries[entry]); });
  return texts;
}

}  // namespace

LinkInfo getLinkInfo(const GraphModel& model, const RelationEntry& relation) {
  const std::string_view name = model.text(relation.name), alias = model.text(relation.alias);
  const std::string_view option = model.text(relation.option);
  LinkInfo info{{}, {}, model.text(relation.arrow)};
  if (option == "0") {
    appendHtmlEscaped(info.title, name);
  } else if (option == "2") {
    info.label = alias;
    appendHtmlEscaped(info.title, name);
  } else if (option == "3") {
    info.label.append(name).append("(").append(alias).append(")");
    appendHtmlEscaped(info.title, name);
  } else {  // "1", and any code the list file invents
    info.label = name;
    if (alias != kNull) appendHtmlEscaped(info.title, alias);
  }
  return info;
}

bool writeGraphStatements(PageStream& page, const GraphModel& model) {
  const NameIndex classes = indexByName(model, model.category, &ClassEntry::name);
  const std::vector<std::string> looks = perFirstEntry(
      classes, model.category, [&](const ClassEntry& look) { return classLook(model, look); });
  Scratch scratch;
  for (const NodeEntry& node : model.nodes) {
    const size_t look = classes.find(model.text(node.category));
    if (look == 0) return false;
    writeNode(page, model, node, looks[look - 1], scratch);
  }

  const NameIndex relations = indexByName(model, model.relation, &RelationEntry::name);
  const std::vector<std::string> rests = perFirstEntry(
      relations, model.relation,
      [&](const RelationEntry& relation) { return edgeRest(getLinkInfo(model, relation)); });
  for (const LinkEntry& link : model.links) {
    const size_t relation = relations.find(model.text(link.relation));
    if (relation == 0) return false;
    writeEdge(page, model, link, rests[relation - 1]);
  }
  return true;
}

}  // namespace tovrel
