#include "validation/validate.h"

#include <algorithm>
#include <string_view>

#include "listfile/name_index.h"

namespace tovrel {
namespace {

ErrorEntry& addFinding(std::vector<ErrorEntry>& errors, std::string_view wrong, const char* message,
                       const char* shape, uint32_t lineStart) {
  return errors.emplace_back(
      ErrorEntry{std::to_string(errors.size() + 1), std::string(wrong), message, shape, lineStart});
}

// Indexes the node ids and reports one finding for each repetition of an id, ids in
// ascending code-point order (byte order, for UTF-8). Only the repetitions are sorted, which
// keeps the check linear for the usual file with few or none.
NameIndex checkUniqueIds(const GraphModel& model, std::vector<ErrorEntry>& errors) {
  NameIndex ids(model, model.nodes.size());
  std::vector<std::pair<std::string_view, uint32_t>> repeated;  // with the repetition's line
  const auto idOf = [&](size_t i) { return model.nodes[i].id; };
  ids.addAll(model.nodes.size(), idOf, [&](size_t i, bool added) {
    if (!added) repeated.emplace_back(model.text(idOf(i)), model.nodes[i].lineStart);
  });
  std::sort(repeated.begin(), repeated.end());
  for (const auto& [id, lineStart] : repeated) {
    addFinding(errors, id, "ID is not unique", "star", lineStart).aboutEveryId = true;
  }
  return ids;
}

// One finding for each link whose end (`LinkEntry::source` or `target`) is no node's id.
void checkLinkEnds(const GraphModel& model, const NameIndex& ids, TextSpan LinkEntry::*end,
                   const char* message, std::vector<ErrorEntry>& errors) {
  const auto nameOf = [&](size_t i) { return model.text(model.links[i].*end); };
  ids.findAll(model.links.size(), nameOf, [&](size_t i, size_t entry) {
    if (entry == 0) addFinding(errors, nameOf(i), message, "ellipse", model.links[i].lineStart);
  });
}

}  // namespace

bool validate(const GraphModel& model, std::vector<ErrorEntry>& errors) {
  const size_t before = errors.size();
  const NameIndex ids = checkUniqueIds(model, errors);
  for (const NodeEntry& node : model.nodes) {
    if (model.text(node.label).find('@') != std::string_view::npos) {
      addFinding(errors, model.text(node.label), "invalid label", "square", node.lineStart);
    }
  }
  const NameIndex classes = indexByName(model, model.category, &ClassEntry::name);
  for (const NodeEntry& node : model.nodes) {
    if (classes.find(model.text(node.category)) == 0) {
      addFinding(errors, model.text(node.category), "invalid Class name", "triangle",
                 node.lineStart);
    }
  }
  const NameIndex relations = indexByName(model, model.relation, &RelationEntry::name);
  for (const LinkEntry& link : model.links) {
    if (relations.find(model.text(link.relation)) == 0) {
      addFinding(errors, model.text(link.relation), "invalid Relation name", "box", link.lineStart);
    }
  }
  checkLinkEnds(model, ids, &LinkEntry::source, "invalid Source name", errors);
  checkLinkEnds(model, ids, &LinkEntry::target, "invalid Target name", errors);
  return errors.size() == before;
}

}  // namespace tovrel
