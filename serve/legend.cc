/*
 * Writes a graph's classes and relations as JSON, with the index of the entry that each node and
 * link refers to. Entries are first reduced to one per name; then nodes and links are looked up by
 * name, which also counts them; the entry objects come last because they carry those counts.
 * Pointers into the model are held meanwhile, so it must not change during the call.
 */
#include "serve/legend.h"

#include <unordered_map>
#include <vector>

#include "serve/json_string.h"

namespace tovrel {
namespace {

// The first entry of each name, in file order, and where each name went.
template <typename Entry>
struct Named {
  // `first[i]` and `count[i]` belong together, and `index` gives that i for a name.
  std::vector<const Entry*> first;
  std::unordered_map<std::string_view, size_t> index;
  std::vector<size_t> count;
};

template <typename Entries>
auto byName(const GraphModel& model, const Entries& entries) {
  Named<typename Entries::value_type> named;
  for (const auto& entry : entries) {
    // try_emplace leaves a known name alone: of the names A, B, A the third is skipped, with A at
    // 0 and B at 1.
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

// Starts with a comma, so it must follow a field already written; the key goes in unescaped.
void appendField(std::string_view key, std::string_view value, std::string& json) {
  json.append(",\"").append(key).append("\":");
  appendJsonString(value, json);
}

}  // namespace

std::string legendJson(const GraphModel& model) {
  Named<ClassEntry> classes = byName(model, model.category);
  Named<RelationEntry> relations = byName(model, model.relation);
  // Filled ahead of the entries, since appendIndex does the counting. With classes A and B, nodes
  // of B, X, B give [1,-1,1] and the counts 0 and 2.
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
  for (size_t i = 0; i < classes.first.size(); ++i) {
    const ClassEntry& entry = *classes.first[i];
    json += i == 0 ? "{\"name\":" : ",{\"name\":";
    appendJsonString(model.text(entry.name), json);
    appendField("color", model.text(entry.color), json);
    appendField("shape", model.text(entry.shape), json);
    json.append(",\"count\":").append(std::to_string(classes.count[i])).append("}");
  }
  json += "],\"relations\":[";
  for (size_t i = 0; i < relations.first.size(); ++i) {
    const RelationEntry& entry = *relations.first[i];
    json += i == 0 ? "{\"name\":" : ",{\"name\":";
    appendJsonString(model.text(entry.name), json);
    appendField("alias", model.text(entry.alias), json);
    appendField("arrow", model.text(entry.arrow), json);
    appendField("option", model.text(entry.option), json);
    json.append(",\"count\":").append(std::to_string(relations.count[i])).append("}");
  }
  return json.append("],").append(nodes).append("],").append(edges).append("]}");
}

}  // namespace tovrel
