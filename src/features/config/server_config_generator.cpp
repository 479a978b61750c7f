#include "features/config/server_config_generator.h"

#include "features/config/blocks/outbound.h"

#include <QCryptographicHash>

#include <algorithm>
#include <iterator>

namespace zz {

using links::textMember;

namespace {

constexpr qsizetype automaticCandidates = 20;
constexpr qsizetype premiumTargets = 3;
constexpr int latencyToleranceMs = 50;
constexpr qsizetype profileDigestDigits = 8;

constexpr char probeName[] = "probe";
constexpr char automaticTag[] = "auto";
constexpr char automaticType[] = "urltest";
constexpr char premiumProfile[] = "auto:premium";
constexpr char publicProfile[] = "auto:public";

bool inPool(const ServerEntity& server) {
    return !server.experimental;
}

bool premiumInPool(const ServerEntity& server) {
    return inPool(server) && server.isPremium();
}

/// Stops as soon as it has enough: the catalogue may hold thousands.
QList<ServerEntity> firstCandidates(const QList<ServerEntity>& servers, bool (*eligible)(const ServerEntity&)) {
    QList<ServerEntity> candidates;
    for (const ServerEntity& server : servers) {
        if (candidates.size() == automaticCandidates)
            break;
        if (eligible(server))
            candidates.append(server);
    }
    return candidates;
}

void shuffle(QList<ServerEntity>& servers, Random& random) {
    for (qsizetype left = servers.size(); left > 1; --left)
        servers.swapItemsAt(left - 1, random.nextInt(left));
}

/// The catalogue's copy is fresher than the remembered selection.
const ServerEntity& currentCopyOf(const ServerEntity& selected, const QList<ServerEntity>& servers) {
    const auto found = std::ranges::find(servers, selected.id, &ServerEntity::id);
    return found != servers.end() ? *found : selected;
}

Json automaticGroup(Json memberTags, const QString& testHost) {
    return {{"type", automaticType},
            {"tag", automaticTag},
            {"outbounds", std::move(memberTags)},
            {"url", "http://" + testHost + "/generate_204"},
            {"interval", "5m"},
            {"tolerance", latencyToleranceMs},
            {"idle_timeout", "30m"},
            {"interrupt_exist_connections", false}};
}

/// Takes the dropped outbounds out of every group, and drops a group that is left empty.
void repairGroups(std::vector<Json>& outbounds, const QStringList& droppedTags) {
    for (Json& outbound : outbounds) {
        if (const auto members = outbound.find("outbounds"); members != outbound.end()) {
            std::erase_if(members->get_ref<Json::array_t&>(),
                          [&](const Json& tag) { return droppedTags.contains(tag.get<QString>()); });
        }
    }
    std::erase_if(outbounds, [](const Json& outbound) {
        const auto members = outbound.find("outbounds");
        return members != outbound.end() && members->empty();
    });
}

} // namespace

ServerConfigGenerator::ServerConfigGenerator(const WgCredentialSource& enrollment, QString latencyTestHost,
                                             Random& random)
    : enrollment_(enrollment), latencyTestHost_(std::move(latencyTestHost)), random_(random), parser_(random) {}

QList<ServerEntity> ServerConfigGenerator::autoPool(const QList<ServerEntity>& servers) {
    QList<ServerEntity> pool;
    std::ranges::copy_if(servers, std::back_inserter(pool), inPool);
    return pool;
}

QList<ServerEntity> ServerConfigGenerator::selectTargets(const QList<ServerEntity>& servers,
                                                         const ServerEntity& selected) {
    if (servers.isEmpty())
        return {};
    if (!selected.isAutomatic())
        return {currentCopyOf(selected, servers)};

    QList<ServerEntity> targets = firstCandidates(servers, premiumInPool);
    const bool premium = !targets.isEmpty();
    if (!premium)
        targets = firstCandidates(servers, inPool);
    shuffle(targets, random_);
    return premium ? targets.mid(0, premiumTargets) : targets;
}

QStringList ServerConfigGenerator::enrollNodesOf(const QList<ServerEntity>& targets) {
    DynamicConfigService parser;
    QStringList nodes;
    for (const ServerEntity& target : targets) {
        for (const Json& outbound : parser.parseUrlToOutbound(target.url, probeName)) {
            if (const QString node = textMember(outbound, "enroll"); !node.isEmpty() && !nodes.contains(node))
                nodes.append(node);
        }
    }
    return nodes;
}

std::optional<LinkRejection> ServerConfigGenerator::rejectionFor(const QList<ServerEntity>& servers,
                                                                 const ServerEntity& selected) {
    if (servers.isEmpty())
        return std::nullopt;
    const QList<ServerEntity> candidates =
        selected.isAutomatic() ? firstCandidates(servers, inPool) : QList{currentCopyOf(selected, servers)};
    const auto usable = [this](const ServerEntity& server) {
        return !parser_.parseUrlToOutbound(server.url, probeName).empty();
    };
    if (candidates.isEmpty() || std::ranges::any_of(candidates, usable))
        return std::nullopt;
    return describeRejection(candidates.first().url);
}

QString ServerConfigGenerator::generateConfig(const QList<ServerEntity>& servers, const ServerEntity& selected,
                                              const Translations& t, const QList<ServerEntity>& targets) {
    if (servers.isEmpty())
        return fallbackDocument.toString();
    const ServerEntity& chosen = targets.isEmpty() ? selected : targets.first();
    std::vector<Json> outbounds =
        applyEnrollment(selected.isAutomatic() ? automaticOutbounds(targets, t)
                                               : parser_.parseUrlToOutbound(chosen.url, chosen.displayName(t)));
    if (outbounds.empty())
        return fallbackDocument.toString();

    // The group or the chosen server's main outbound comes first; were it dropped, the next one takes its place.
    const QString finalTag = textMember(outbounds.front(), "tag");
    Json document = links::newObject();
    document["log"]["level"] = "warn";
    document["outbounds"] = std::move(outbounds);
    document["route"]["final"] = finalTag;
    return QString::fromUtf8(dumpJson(document));
}

std::vector<Json> ServerConfigGenerator::automaticOutbounds(const QList<ServerEntity>& targets, const Translations& t) {
    std::vector<Json> outbounds;
    Json memberTags = Json::array();
    for (const ServerEntity& target : targets) {
        std::vector<Json> parsed = parser_.parseUrlToOutbound(target.url, target.displayName(t));
        if (parsed.empty())
            continue;
        memberTags.push_back(parsed.front().at("tag"));
        std::ranges::move(parsed, std::back_inserter(outbounds));
    }
    if (!outbounds.empty())
        outbounds.insert(outbounds.begin(), automaticGroup(std::move(memberTags), latencyTestHost_));
    return outbounds;
}

std::vector<Json> ServerConfigGenerator::applyEnrollment(std::vector<Json> outbounds) const {
    std::vector<Json> kept;
    QStringList droppedTags;
    for (Json& outbound : outbounds) {
        if (const QString node = textMember(outbound, "enroll"); !node.isEmpty()) {
            const auto credentials = enrollment_.credentials(node);
            if (!credentials) {
                droppedTags.append(textMember(outbound, "tag"));
                continue;
            }
            outbound["private_key"] = credentials->privateKey;
            outbound["local_address"] = links::textList({credentials->address});
            outbound.erase("enroll");
        }
        kept.push_back(std::move(outbound));
    }
    repairGroups(kept, droppedTags);
    return kept;
}

std::optional<QString> ServerConfigGenerator::profileKey(bool listComplete, const ServerEntity& selected,
                                                         const QList<ServerEntity>& servers) {
    if (!selected.isAutomatic()) {
        const QByteArray digest = QCryptographicHash::hash(selected.url.toUtf8(), QCryptographicHash::Sha256);
        return "srv:" + selected.id + ":" + QString::fromLatin1(digest.toHex().left(profileDigestDigits));
    }
    if (!listComplete)
        return std::nullopt;
    return std::ranges::any_of(servers, premiumInPool) ? premiumProfile : publicProfile;
}

bool ServerConfigGenerator::isAutoProfile(const QString& key) {
    return key == premiumProfile || key == publicProfile;
}

} // namespace zz
