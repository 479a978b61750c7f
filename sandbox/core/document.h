/// What the stand-in makes of a configuration.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace zz::sandbox {

using Document = nlohmann::ordered_json;

std::filesystem::path pathOf(const std::string& utf8);
std::optional<std::string> readText(const std::string& path);

/// None unless the text is an object with a list of outbounds, each of which has a type and a tag.
std::optional<Document> parseConfig(const std::string& text);

/// The configuration with the remote rule sets that the options call for: "geosite-ads.srs" when ads are blocked,
/// and "geoip-REGION.srs" for a region.
Document expandConfig(Document config, const Document& options);

/// The message of the groups client: the configuration's groups, or one selector over all outbounds if it has none.
Document groupsOf(const Document& config);

/// The message of the active-groups client: each group with only its member in use.
Document activeGroupsOf(Document groups);

} // namespace zz::sandbox
