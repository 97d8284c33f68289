#ifndef TOVREL_LISTFILE_MODEL_H_
#define TOVREL_LISTFILE_MODEL_H_

#include <string>
#include <vector>

namespace tovrel {

// The text that marks a value the list file did not give (alias, url1, url3). Users may also
// write it themselves to skip a position.
inline constexpr const char* kNull = "null";

// One line of the CLASS section: a node type and its look.
struct ClassEntry {
  std::string name;
  std::string color = "navy";
  std::string shape = "ellipse";
};

// One line of the RELATION section: an edge type. `arrow` holds the translated arrow keyword
// ("", "from,to", "middle,to", "from", "sequence" or "to").
struct RelationEntry {
  std::string name;
  std::string alias = kNull;
  std::string arrow = "to";
  std::string option = "1";
};

// One line of the NODE section. `url1` is the web address opened on selection, `url3` the
// address of the node's picture.
struct NodeEntry {
  std::string id;
  std::string category;
  std::string label;
  std::string url1 = kNull;
  std::string url3 = kNull;
  std::string option = "1";
};

// One line of the LINK section.
struct LinkEntry {
  std::string source;
  std::string target;
  std::string relation;
};

// Everything one list file says, each list in file order. Duplicates are kept; validation
// reports them and lookups take the first entry.
struct GraphModel {
  std::vector<ClassEntry> category;
  std::vector<RelationEntry> relation;
  std::vector<NodeEntry> nodes;
  std::vector<LinkEntry> links;
};

}  // namespace tovrel

#endif  // TOVREL_LISTFILE_MODEL_H_
