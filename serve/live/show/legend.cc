#include "serve/live/show/legend.h"

#include <array>
#include <unordered_map>
#include <vector>

#include "page/json_string.h"

namespace tovrel {
namespace {

// The first entry of each name, in file order, and where each name went.
template <typename Entry>
struct Named {
  std::vector<const Entry*> first;
  std::unordered_map<std::string_view, size_t> index;
  std::vector<size_t> count;
};

template <typename Entries>
auto byName(const GraphModel& model, const Entries& entries) {
  Named<typename Entries::value_type> named;
  for (const auto& entry : entries) {
    if (named.index.try_emplace(model.text(entry.name), named.first.size()).second) {
      named.first.push_back(&entry);
    }
  }
  named.count.assign(named.first.size(), 0);
  return named;
}

// Appends the index of `name` in `named` and counts it; a name of no entry, which validation
// reports, has none.
template <typename Entry>
void appendIndex(Named<Entry>& named, std::string_view name, std::string& json) {
  const auto found = named.index.find(name);
  if (found == named.index.end()) {
    json += "-1";
    return;
  }
  ++named.count[found->second];
  json += std::to_string(found->second);
}

// Appends each named entry as an object of its fields, in the order of EntryFields, under
// `keys`, with its count.
template <typename Entry, size_t N>
void appendEntries(const GraphModel& model, const Named<Entry>& named,
                   const std::array<std::string_view, N>& keys, std::string& json) {
  static_assert(N == EntryFields<Entry>::kList.size());
  for (size_t i = 0; i < named.first.size(); ++i) {
    json += i == 0 ? "{" : ",{";
    for (size_t k = 0; k < N; ++k) {
      json.append(k == 0 ? "\"" : ",\"").append(keys[k]).append("\":");
      appendJsonString(model.text(named.first[i]->*EntryFields<Entry>::kList[k]), json);
    }
    json.append(",\"count\":").append(std::to_string(named.count[i])).append("}");
  }
}

constexpr std::array<std::string_view, 3> kClassKeys{"name", "color", "shape"};
constexpr std::array<std::string_view, 4> kRelationKeys{"name", "alias", "arrow", "option"};

}  // namespace

std::string legendJson(const GraphModel& model) {
  Named<ClassEntry> classes = byName(model, model.category);
  Named<RelationEntry> relations = byName(model, model.relation);
  std::string nodes = "\"nodeClass\":[", edges = "\"edgeRelation\":[";
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    if (i > 0) nodes += ',';
    appendIndex(classes, model.text(model.nodes[i].category), nodes);
  }
  for (size_t i = 0; i < model.links.size(); ++i) {
    if (i > 0) edges += ',';
    appendIndex(relations, model.text(model.links[i].relation), edges);
  }
  std::string json = "{\"classes\":[";
  appendEntries(model, classes, kClassKeys, json);
  json += "],\"relations\":[";
  appendEntries(model, relations, kRelationKeys, json);
  return json.append("],").append(nodes).append("],").append(edges).append("]}");
}

}  // namespace tovrel
