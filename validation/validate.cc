#include "validation/validate.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tovrel {
namespace {

using NameSet = std::unordered_set<std::string_view>;

void addFinding(std::vector<ErrorEntry>& errors, std::string_view wrong, const char* message,
                const char* shape) {
  errors.push_back({std::to_string(errors.size() + 1), std::string(wrong), message, shape});
}

// Repeated ids in ascending code-point order (byte order, for UTF-8), one finding for each
// repetition. Counting by hash and sorting only the repeated ids keeps this linear for the
// usual file with few or no repetitions.
void checkUniqueIds(const std::vector<NodeEntry>& nodes, std::vector<ErrorEntry>& errors) {
  std::unordered_map<std::string_view, size_t> occurrences;
  occurrences.reserve(nodes.size());
  std::vector<std::string_view> repeated;
  for (const NodeEntry& node : nodes) {
    if (++occurrences[node.id] == 2) repeated.push_back(node.id);
  }
  std::sort(repeated.begin(), repeated.end());
  for (std::string_view id : repeated) {
    for (size_t k = occurrences[id]; k > 1; --k) addFinding(errors, id, "ID is not unique", "star");
  }
}

template <typename Entry>
NameSet namesOf(const std::vector<Entry>& entries, std::string Entry::*field) {
  NameSet names;
  names.reserve(entries.size());
  for (const Entry& entry : entries) names.insert(entry.*field);
  return names;
}

}  // namespace

bool validate(const GraphModel& model, std::vector<ErrorEntry>& errors) {
  const size_t before = errors.size();
  checkUniqueIds(model.nodes, errors);
  for (const NodeEntry& node : model.nodes) {
    if (node.label.find('@') != std::string::npos) {
      addFinding(errors, node.label, "invalid label", "square");
    }
  }
  const NameSet classes = namesOf(model.category, &ClassEntry::name);
  for (const NodeEntry& node : model.nodes) {
    if (!classes.contains(node.category)) {
      addFinding(errors, node.category, "invalid Class name", "triangle");
    }
  }
  const NameSet relations = namesOf(model.relation, &RelationEntry::name);
  for (const LinkEntry& link : model.links) {
    if (!relations.contains(link.relation)) {
      addFinding(errors, link.relation, "invalid Relation name", "box");
    }
  }
  const NameSet ids = namesOf(model.nodes, &NodeEntry::id);
  for (const LinkEntry& link : model.links) {
    if (!ids.contains(link.source))
      addFinding(errors, link.source, "invalid Source name", "ellipse");
  }
  for (const LinkEntry& link : model.links) {
    if (!ids.contains(link.target))
      addFinding(errors, link.target, "invalid Target name", "ellipse");
  }
  return errors.size() == before;
}

}  // namespace tovrel
