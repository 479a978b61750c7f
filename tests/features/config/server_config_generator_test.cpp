#include "core/localization/translations.h"
#include "features/config/server_config_generator.h"
#include "support/printers.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zz {
namespace {

using Servers = QList<ServerEntity>;
using Generator = ServerConfigGenerator;

const ServerEntity automatic = ServerEntity::automatic();
const QString fallback = R"({"outbounds":[{"type":"block","tag":"block"}]})";

ServerEntity server(int id, const QString& url = "socks://h:1", bool experimental = false) {
    return {QString::number(id), "DE", "", url, experimental};
}

ServerEntity wireguard(int id, const QString& node) {
    return server(id, "wg://h:1?publickey=p&keepalive=0&address=old&enroll=" + node);
}

Servers numbered(int first, int count, const QString& url = "socks://h:1") {
    Servers servers;
    for (int id = first; id < first + count; ++id)
        servers.append(server(id, url));
    return servers;
}

QSet<QString> idsOf(const Servers& servers) {
    QSet<QString> ids;
    for (const ServerEntity& each : servers)
        ids.insert(each.id);
    return ids;
}

struct HeldCredentials : WgCredentialSource {
    std::optional<WgCredentials> credentials(const QString& nodeId) const override {
        return nodeId == "known" ? std::optional(WgCredentials{"key", "10.0.0.2/32"}) : std::nullopt;
    }
};

/// A shuffle with it moves the first item to the end and every other one up.
struct AlwaysLowest : Random {
    double nextReal() override { return 0; }
};

class ConfigGenerator : public testing::Test {
protected:
    /// The document for these very targets.
    QString documentFor(const ServerEntity& selected, const Servers& targets) {
        return generator.generateConfig({server(1)}, selected, Translations(), targets);
    }

    HeldCredentials enrollment;
    AlwaysLowest random;
    Generator generator{enrollment, "check.example", random};
};

TEST(ServerEntity, IsPremiumForAnyIntegerBelow100) {
    for (const char* id : {"0", "99", "-5", "007"})
        EXPECT_TRUE(ServerEntity{id}.isPremium()) << id;
    for (const char* id : {"100", "AUTO", "", "7a"})
        EXPECT_FALSE(ServerEntity{id}.isPremium()) << id;
}

TEST(ServerEntity, DisplayNameLeavesOutAnUnknownCity) {
    const Translations t;
    EXPECT_EQ((ServerEntity{"7", "Germany", "Frankfurt"}.displayName(t)), "7: Germany, Frankfurt");
    EXPECT_EQ((ServerEntity{"7", "Germany", "Unknown"}.displayName(t)), "7: Germany");
    EXPECT_EQ((ServerEntity{"auto", "Germany"}.displayName(t)), "Automatic selection");
}

TEST(WgCredentials, AreReadOnlyWhenBothMembersAreTexts) {
    const WgCredentials credentials{"k", "a"};
    EXPECT_EQ(credentials.toJson().dump(), R"({"private_key":"k","address":"a"})");
    EXPECT_EQ(WgCredentials::fromJson(credentials.toJson()), credentials);
    for (const char* json : {R"({"private_key":"k","address":""})", R"({"private_key":1,"address":"a"})", "[]"})
        EXPECT_FALSE(WgCredentials::fromJson(*parseJson(json))) << json;
}

TEST_F(ConfigGenerator, AutomaticChoiceShufflesTheFirstTwentyPublicServers) {
    const Servers servers = Servers{server(1, "socks://h:1", true)} + numbered(100, 30);
    const Servers targets = generator.selectTargets(servers, automatic);
    EXPECT_EQ(targets, numbered(101, 19) + numbered(100, 1));
    EXPECT_EQ(Generator::autoPool(servers), numbered(100, 30));
}

TEST_F(ConfigGenerator, AutomaticChoicePrefersThreeOfTheFirstTwentyPremiumServers) {
    EXPECT_EQ(generator.selectTargets(numbered(100, 30) + numbered(1, 5), automatic), numbered(2, 3));
    EXPECT_EQ(generator.selectTargets(numbered(99, 30), automatic), numbered(99, 1));

    Generator shuffling(enrollment, "check.example");
    QSet<QString> seen;
    for (int attempt = 0; attempt < 300; ++attempt)
        seen += idsOf(shuffling.selectTargets(numbered(1, 40), automatic));
    EXPECT_EQ(seen, idsOf(numbered(1, 20)));
}

TEST_F(ConfigGenerator, ChosenServerIsTakenFromTheCatalogueWhileItIsThere) {
    const ServerEntity remembered = server(7, "gopher://h");
    EXPECT_EQ(generator.selectTargets(numbered(5, 5), remembered), numbered(7, 1));
    EXPECT_FALSE(generator.rejectionFor(numbered(5, 5), remembered));

    EXPECT_EQ(generator.selectTargets(numbered(1, 2), remembered), Servers{remembered});
    EXPECT_EQ(generator.rejectionFor(numbered(1, 2), remembered),
              (LinkRejection{LinkRejectionKind::unknownScheme, "gopher"}));
}

TEST_F(ConfigGenerator, AutomaticChoiceIsRejectedOnlyWhenNoneOfTheFirstTwentyParses) {
    const Servers broken = Servers{server(100, "gopher://h")} + numbered(101, 18, "trojan://p@h:1?x=%FF");
    EXPECT_FALSE(generator.rejectionFor(broken + numbered(1, 1), automatic));
    EXPECT_EQ(generator.rejectionFor(broken + numbered(200, 1, "") + numbered(1, 1), automatic),
              (LinkRejection{LinkRejectionKind::unknownScheme, "gopher"}));
}

TEST_F(ConfigGenerator, NothingToConnectToGivesTheFallback) {
    for (const Servers& servers : {Servers{}, Servers{server(1, "socks://h:1", true)}}) {
        EXPECT_TRUE(generator.selectTargets(servers, automatic).isEmpty());
        EXPECT_FALSE(generator.rejectionFor(servers, automatic));
    }
    EXPECT_EQ(generator.generateConfig({}, server(1), Translations(), {server(1)}), fallback);
    EXPECT_EQ(documentFor(automatic, {}), fallback);
    EXPECT_EQ(documentFor(automatic, {server(1, "")}), fallback);
    EXPECT_EQ(documentFor(automatic, {wireguard(1, "a"), wireguard(2, "b")}), fallback);
    EXPECT_EQ(documentFor(server(1, ""), {}), fallback);
    EXPECT_EQ(documentFor(server(1), {wireguard(1, "a")}), fallback);
}

TEST_F(ConfigGenerator, AutomaticDocumentGroupsWhatParsesAndHasCredentials) {
    EXPECT_EQ(documentFor(automatic, {wireguard(1, "other"), server(2), server(3, "x"), wireguard(4, "known")}),
              R"({"log":{"level":"warn"},"outbounds":[)"
              R"({"type":"urltest","tag":"auto","outbounds":["2__DE","4__DE"],)"
              R"("url":"http://check.example/generate_204","interval":"5m","tolerance":50,"idle_timeout":"30m",)"
              R"("interrupt_exist_connections":false},)"
              R"({"type":"socks","tag":"2__DE","server":"h","server_port":1,"version":"5"},)"
              R"({"type":"wireguard","tag":"4__DE","server":"h","server_port":1,"peer_public_key":"p",)"
              R"("local_address":["10.0.0.2/32"],"fake_packets":"5","private_key":"key"}],"route":{"final":"auto"}})");
}

TEST_F(ConfigGenerator, ChainIsEnteredAtItsFirstOutbound) {
    const ServerEntity chained = server(7, "ss://none:p@h:1?plugin=shadow-tls;password=s");
    const Json chosen = *parseJson(documentFor(chained, {}).toUtf8());
    EXPECT_EQ(chosen.at("outbounds").size(), 2u);
    EXPECT_EQ(chosen.at("route").at("final"), "7__DE");

    const Json grouped = *parseJson(documentFor(automatic, {chained}).toUtf8());
    EXPECT_EQ(grouped.at("outbounds").size(), 3u);
    EXPECT_EQ(grouped.at("outbounds").at(0).at("outbounds").dump(), R"(["7__DE"])");
}

TEST_F(ConfigGenerator, NodesToEnrollAreListedOnceInOrder) {
    EXPECT_EQ(
        Generator::enrollNodesOf({wireguard(1, "b"), server(2), server(3, ""), wireguard(4, "a"), wireguard(5, "b")}),
        (QStringList{"b", "a"}));
}

TEST_F(ConfigGenerator, ProfileKeyNamesTheLinkOrThePool) {
    EXPECT_EQ(Generator::profileKey(false, server(7, "abc"), numbered(7, 1)), "srv:7:ba7816bf");
    EXPECT_EQ(Generator::profileKey(false, automatic, numbered(1, 1)), std::nullopt);
    EXPECT_EQ(Generator::profileKey(true, automatic, {server(100), server(1)}), "auto:premium");
    EXPECT_EQ(Generator::profileKey(true, automatic, {server(100), server(1, "", true)}), "auto:public");
    EXPECT_TRUE(Generator::isAutoProfile("auto:public") && Generator::isAutoProfile("auto:premium"));
    EXPECT_FALSE(Generator::isAutoProfile("srv:7:ba7816bf") || Generator::isAutoProfile("auto:"));
}

} // namespace
} // namespace zz
