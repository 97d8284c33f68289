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

using IdCounts = std::unordered_map<std::string_view, size_t>;

// How often each node id occurs; it also answers whether a link's end exists.
IdCounts countIds(const std::vector<NodeEntry>& nodes) {
  IdCounts counts;
  counts.reserve(nodes.size());
  for (const NodeEntry& node : nodes) ++counts[node.id];
  return counts;
}

// One finding for each repetition of an id, ids in ascending code-point order (byte order,
// for UTF-8). Only the repeated ids are sorted, which keeps the check linear for the usual
// file with few or none.
void checkUniqueIds(const IdCounts& counts, std::vector<ErrorEntry>& errors) {
  std::vector<std::pair<std::string_view, size_t>> repeated;
  for (const auto& [id, count] : counts) {
    if (count > 1) repeated.emplace_back(id, count);
  }
  std::sort(repeated.begin(), repeated.end());
  for (const auto& [id, count] : repeated) {
    for (size_t k = 1; k < count; ++k) addFinding(errors, id, "ID is not unique", "star");
  }
}

template <typename Entry>
NameSet namesOf(const std::vector<Entry>& entries) {
  NameSet names;
  names.reserve(entries.size());
  for (const Entry& entry : entries) names.insert(entry.name);
  return names;
}

}  // namespace

bool validate(const GraphModel& model, std::vector<ErrorEntry>& errors) {
  const size_t before = errors.size();
  const IdCounts ids = countIds(model.nodes);
  checkUniqueIds(ids, errors);
  for (const NodeEntry& node : model.nodes) {
    if (node.label.find('@') != std::string::npos) {
      addFinding(errors, node.label, "invalid label", "square");
    }
  }
  const NameSet classes = namesOf(model.category);
  for (const NodeEntry& node : model.nodes) {
    if (!classes.contains(node.category)) {
      addFinding(errors, node.category, "invalid Class name", "triangle");
    }
  }
  const NameSet relations = namesOf(model.relation);
  for (const LinkEntry& link : model.links) {
    if (!relations.contains(link.relation)) {
      addFinding(errors, link.relation, "invalid Relation name", "box");
    }
  }
  for (const LinkEntry& link : model.links) {
    if (!ids.contains(link.source)) {
      addFinding(errors, link.source, "invalid Source name", "ellipse");
    }
  }
  for (const LinkEntry& link : model.links) {
    if (!ids.contains(link.target)) {
      addFinding(errors, link.target, "invalid Target name", "ellipse");
    }
  }
  return errors.size() == before;
}

}  // namespace tovrel
