#include "core/appwrite/appwrite_servers.h"
#include "core/appwrite/doh_lookup.h"
#include "support/backend/backend_container.h"
#include "support/waiting.h"

#include <gmock/gmock.h>

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::Reply;
using testing::ElementsAre;
using testing::IsEmpty;

class Doh : public testing::Test, public BackendWorld {
protected:
    Task<QStringList> lookUp() { return dohLookup(clock, service.settings().backend, "host.test"); }
    void answer(int resolver, const Reply& reply) { service.resolvers()[resolver]->route("GET", "/*", reply); }
    static Reply records(const QByteArray& list) { return Reply::json(R"({"Answer":[)" + list + "]}"); }

    ManualClock clock;
    const QByteArray first = R"({"type":1,"data":"10.0.0.1"})";
};

TEST_F(Doh, MergesTheAddressesOfAllFourInOrder) {
    answer(0, records(R"({"type":5,"data":"9.9.9.9"},{"type":1,"data":"1.2.3"},{"type":1},)" + first));
    answer(2, records(R"({"type":1,"data":"alias.test."},{"type":28,"data":"2001:DB8:0::1"})"));
    service.dohNames()["host.test"] = {"10.0.0.2", "10.0.0.1"};
    EXPECT_THAT(await(lookUp()), ElementsAre("10.0.0.1", "10.0.0.2", "2001:db8::1"));
    EXPECT_EQ(service.resolvers()[0]->requests().first().target, "/resolve?name=host.test&type=A");
    EXPECT_EQ(service.resolvers()[3]->requests().first().target, "/dns-query?name=host.test&type=A");
}

TEST_F(Doh, AResolverThatMisbehavesCountsForNothing) {
    answer(3, records(R"({"type":1,"data":"10.0.0.4"})"));
    Reply refusal = records(first);
    refusal.status = 203;
    for (const Reply& reply : {refusal, Reply::html("<html>"), Reply::json(R"({"Answer":{}})"), records(first + ",7"),
                               records(first + R"(,{"type":"1"})"), records(first + R"(,{"type":5,"data":5})")}) {
        answer(0, reply);
        EXPECT_THAT(await(lookUp()), ElementsAre("10.0.0.4")) << reply.body.constData();
    }
    for (const Fault fault : {Fault::refuse, Fault::cutBody, Fault::wrongCertificate, Fault::untrustedCertificate}) {
        answer(0, records(first));
        service.resolvers()[0]->setFault(fault);
        EXPECT_THAT(await(lookUp()), ElementsAre("10.0.0.4"));
    }
}

TEST_F(Doh, GivesUpOnSilentResolvers) {
    for (sandbox::HttpServer* resolver : service.resolvers())
        resolver->setFault(Fault::stall);
    const auto lookup = lookUp();
    for (const sandbox::HttpServer* resolver : service.resolvers())
        waitUntil([&] { return !resolver->held().isEmpty(); });
    clock.advance(3900ms);
    EXPECT_FALSE(lookup.isDone());
    clock.advance(100ms);
    EXPECT_THAT(await(lookup), IsEmpty());
}

TEST_F(Doh, TheApiListPinsEachAddressOnceBehindThePlainHosts) {
    service.systemNames() = {{"api10.zz-api.test", {"127.0.0.2", "127.0.0.3"}}};
    service.dohNames() = {{"api10.zz-api.test", {"127.0.0.4", "127.0.0.3"}}};
    const AppwriteServers servers = await(apiStageServers(clock, service.settings().backend));
    ASSERT_EQ(servers.size(), 13);
    EXPECT_EQ(servers[0].endpoint, "https://api01." + service.settings().backend.apiDomain + "/v1");
    EXPECT_EQ(servers[9].address, "");
    for (int i = 10; i < 13; ++i) {
        EXPECT_EQ(servers[i].endpoint, servers[9].endpoint);
        EXPECT_EQ(servers[i].address, "127.0.0." + QString::number(i - 8));
    }
}

} // namespace
} // namespace zz::test
