#include "sandbox/core/document.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace zz::sandbox {
namespace {

bool hasText(const Document& object, const char* name) {
    return object.contains(name) && object[name].is_string();
}

Document remoteRuleSet(const std::string& tag) {
    return {{"type", "remote"}, {"tag", tag}, {"format", "binary"}, {"url", "https://rule-sets.test/" + tag + ".srs"}};
}

Document groupOf(const Document& tag, const Document& type, const Document& members,
                 const std::map<std::string, Document>& types) {
    Document items = Document::array();
    for (const Document& member : members)
        items.push_back({{"tag", member}, {"type", types.at(member)}, {"url-test-delay", 0}});
    const Document selected = members.empty() ? Document("") : members.front();
    return {{"tag", tag}, {"type", type}, {"selected", selected}, {"items", std::move(items)}};
}

} // namespace

std::filesystem::path pathOf(const std::string& utf8) {
    return std::u8string(utf8.begin(), utf8.end());
}

std::optional<std::string> readText(const std::string& path) {
    const std::ifstream file(pathOf(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return std::move(text).str();
}

std::optional<Document> parseConfig(const std::string& text) {
    Document config = Document::parse(text, nullptr, false);
    if (!config.contains("outbounds") || !config["outbounds"].is_array())
        return std::nullopt;
    const auto isOutbound = [](const Document& entry) { return hasText(entry, "type") && hasText(entry, "tag"); };
    if (!std::all_of(config["outbounds"].begin(), config["outbounds"].end(), isOutbound))
        return std::nullopt;
    return std::optional<Document>(std::in_place, std::move(config));
}

Document expandConfig(Document config, const Document& options) {
    if (options.value("block-ads", false))
        config["route"]["rule_set"].push_back(remoteRuleSet("geosite-ads"));
    if (const std::string region = options.value("region", "other"); region != "other")
        config["route"]["rule_set"].push_back(remoteRuleSet("geoip-" + region));
    return config;
}

Document groupsOf(const Document& config) {
    std::map<std::string, Document> types;
    Document tags = Document::array();
    for (const Document& outbound : config["outbounds"]) {
        types[outbound["tag"]] = outbound["type"];
        tags.push_back(outbound["tag"]);
    }
    Document groups = Document::array();
    for (const Document& outbound : config["outbounds"]) {
        if (outbound.contains("outbounds"))
            groups.push_back(groupOf(outbound["tag"], outbound["type"], outbound["outbounds"], types));
    }
    if (groups.empty())
        groups.push_back(groupOf("select", "selector", tags, types));
    return groups;
}

Document activeGroupsOf(Document groups) {
    for (Document& group : groups) {
        const Document selected = group["selected"];
        std::erase_if(group["items"].get_ref<Document::array_t&>(),
                      [&](const Document& item) { return item["tag"] != selected; });
    }
    return groups;
}

} // namespace zz::sandbox
