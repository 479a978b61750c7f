#include "core/localization/locale_preferences.h"
#include "core/preferences/config_options.h"
#include "features/notice/notifier/notice_read_notifier.h"
#include "features/window/window_notifier.h"
#include "notice_world.h"
#include "sandbox/server/recording_proxy.h"
#include "support/core/log_recorder.h"

namespace zz::test {
namespace {

using sandbox::Fault;
using sandbox::NoticeHost;
using sandbox::Reply;
using testing::ElementsAre;
using enum NoticeFetchOutcome;

/// Its stored ids never come back.
class UnrestoredReads : public NoticeReadNotifier {
public:
    NoticeReadState build(Ref) override { return {}; }
};

const NotifierProvider<NoticeReadNotifier> unrestoredReadsProvider("unrestoredReads",
                                                                   [](Scope) -> std::shared_ptr<NoticeReadNotifier> {
                                                                       return std::make_shared<UnrestoredReads>();
                                                                   });

class Notices : public testing::Test, protected NoticeWorld {
protected:
    /// Runs the next timer, and waits for the load that it starts to arm the next poll.
    void runNextPoll() {
        const Duration due = app->clock.nextTimer().value();
        app->clock.advance(due);
        waitUntil([&] { return app->clock.nextTimer() >= 8min; });
    }

    qsizetype requests() const { return share.server.requests().size(); }

    LogRecorder log;
};

TEST_F(Notices, TheLastGoodDocumentSurvivesEveryBadAnswerAndARestart) {
    publish(news("good"));
    ASSERT_EQ(refresh(), updated);

    const QByteArray evil = news("evil");
    const Reply answers[] = {
        Reply::text(evil),
        Reply::text(publisher.encrypt(evil)),
        Reply::text(sandbox::NoticePublisher().sign(evil)),
        Reply::text(publisher.sign(news("good")).replace("good", "evil")),
        Reply::text(publisher.sign("#<HTML>\n" + evil)),
        Reply::text(publisher.sign("ID: evil\ntitle: t")),
        Reply::text(publisher.sign(evil), 500),
        Reply::text(publisher.sign(evil + QByteArray(524'288, 'x'))).gzipped(),
        Reply::html("<!doctype html>"),
    };
    for (const Reply& answer : answers) {
        share.server.route("GET", NoticeHost::path, answer);
        EXPECT_EQ(refresh(), failed) << answer.body.left(40).toStdString();
    }
    EXPECT_TRUE(log.contains("источник 1/2 ответил, но документ отвергнут — подпись не сошлась"));
    EXPECT_THAT(visibleIds(), ElementsAre("good"));

    share.server.clearRequests();
    restart();
    notices();
    EXPECT_THAT(visibleIds(), ElementsAre("good"));
    EXPECT_EQ(requests(), 0);
}

TEST_F(Notices, ADamagedOrUnreadablePublicKeyDoesNotTurnTheCheckOff) {
    share.serve(news("unsigned"));
    const QString path = homePath("pki/notice_pub.b64");
    {
        const BlockedReads blocked(path);
        EXPECT_THROW(notices(), Error);
    }
    writeFile(path, publisher.publicKeyText().replace(10, 4, "AAAA"));
    restart();
    EXPECT_THROW(notices(), Error);
    EXPECT_EQ(await(app->notifier(noticeDocumentProvider).refresh()), skipped);

    writeFile(path, "\n");
    restart();
    EXPECT_EQ(refresh(), updated);
}

TEST_F(Notices, AnEtagGoesOnlyToItsSourceAndAnUnaskedNotModifiedIsNoAnswer) {
    share.server.route("GET", NoticeHost::path, Reply{.status = 304});
    EXPECT_EQ(refresh(), failed);
    mirror.serve("\xef\xbb\xbf" + publisher.sign(news("a")));
    EXPECT_EQ(refresh(), updated);
    EXPECT_EQ(refresh(), unchanged);
    EXPECT_EQ(share.server.requests().last().header("If-None-Match"), "");
    EXPECT_EQ(mirror.server.requests().last().header("If-None-Match"), "\"v1\"");

    mirror.serve(publisher.sign(news("huge") + QByteArray(262'144, '\n')));
    share.server.route("GET", NoticeHost::path, Reply::redirect(mirror.url()));
    EXPECT_EQ(refresh(), updated);
    EXPECT_THAT(visibleIds(), ElementsAre("huge"));
    EXPECT_FALSE(preferencesOnDisk()->contains("notices_document") || preferencesOnDisk()->contains("notices_etag"));
}

TEST_F(Notices, OverlappingFetchesStoreEachTextWithItsOwnEtag) {
    share.server.setFault(Fault::stall);
    const auto stale = notices().refreshIfStale();
    const auto manual = notices().refresh();
    waitUntil([&] { return share.server.held().size() == 2; });
    for (const int i : {0, 1}) {
        const QByteArray id = "n" + QByteArray::number(i);
        share.server.held()[i].reply(Reply::text(publisher.sign(news(id))).withHeader("ETag", id));
    }
    await(stale);
    await(manual);
    const auto stored = preferencesOnDisk();
    EXPECT_TRUE(stored->getString("notices_document")->startsWith("id: " + stored->getString("notices_etag").value()));
}

TEST_F(Notices, WhileConnectedTheCoreIsTriedFirstWithinOneBudget) {
    sandbox::RecordingProxy core;
    await(app->notifier(ConfigOptions::mixedPort).update(core.port()));
    publish(news("a"));
    setConnection(ConnectionStatus::connecting());
    EXPECT_EQ(refresh(), updated);
    EXPECT_EQ(core.requests().size(), 0);

    setConnection(ConnectionStatus::connected());
    core.setFailing(true);
    EXPECT_EQ(refresh(), unchanged);
    EXPECT_EQ(core.requests().size(), 2);

    core.setFailing(false);
    share.server.setFault(Fault::stall);
    mirror.server.setFault(Fault::stall);
    app->clock.advance(30s);
    const Task<NoticeFetchOutcome> stalled = notices().refresh();
    waitUntil([&] { return share.server.held().size() == 1; });
    app->clock.advance(15s);
    waitUntil([&] { return mirror.server.held().size() == 1; });
    app->clock.advance(5s);
    EXPECT_EQ(await(stalled), failed);
    EXPECT_EQ(core.requests().size(), 4);
    EXPECT_EQ(share.server.held().size(), 1) << "the budget left no time for the direct route";
}

TEST_F(Notices, FailuresBackOffAcrossRestartsUntilOneSucceeds) {
    for (const Duration pause : {30min, 120min, 360min, 360min}) {
        const qsizetype before = requests();
        await(notices().refreshIfStale());
        app->clock.setWallTime(app->clock.wallTime() + pause - 1ms);
        restart();
        await(notices().refreshIfStale());
        EXPECT_EQ(requests(), before + 1);
        app->clock.setWallTime(app->clock.wallTime() + 1ms);
    }
    EXPECT_THAT(log.messages(LoggerLevel::warning),
                ElementsAre(noticeLogPrefix + "ни одно зеркало не ответило, следующая попытка через 30 мин"));

    await(notices().refreshIfStale());
    publish(news("a"));
    EXPECT_EQ(await(notices().refresh()), updated);
    EXPECT_FALSE(app->preferences->contains("notices_next_try_at"));
    app->clock.advance(30s - 1ms);
    EXPECT_EQ(await(notices().refresh()), skipped);
}

TEST_F(Notices, LoadsAfterADelayThenPollsOnlyWhileTheWindowIsShown) {
    publish(news("a"));
    notices();
    EXPECT_EQ(app->clock.nextTimer(), 90s);
    runNextPoll();
    waitUntil([&] { return !visibleIds().isEmpty(); });
    EXPECT_EQ(app->clock.nextTimer(), 510s);
    app->random.value = 0;
    runNextPoll();
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(app->clock.nextTimer(), 480s);

    share.server.setFault(Fault::stall);
    app->clock.advance(480s);
    waitUntil([&] { return requests() == 3; });
    app->set(windowVisibleProvider, false);
    share.server.setFault(Fault::none);
    share.server.release();
    waitUntil([&] { return app->clock.pendingTimers() == 0; });
    settleBackground();
    EXPECT_EQ(app->clock.pendingTimers(), 0u) << "hidden during a load, it must not poll again";

    app->set(windowVisibleProvider, true);
    waitUntil([&] { return requests() == 4 && app->clock.nextTimer() == 480s; });

    restart();
    notices();
    EXPECT_EQ(app->clock.nextTimer(), 600s) << "a fresh cache needs no first load";

    app->clock.setWallTime(app->clock.wallTime() - 1h);
    restart();
    notices();
    EXPECT_EQ(app->clock.nextTimer(), 90s) << "a document fetched in the future is not fresh";
}

TEST_F(Notices, OnlyVisibleNewsIsUnreadAndWhatWasReadStaysRead) {
    publish("id: undated\ntitle: t\n---\nid: old\ntitle: t\ndate: 2020-01-01\n---\n" + news("new") +
            news("ru", "lang: RU\nlevel: important") + news("phone", "platform: android, ios") +
            news("expired", "until: 2020-01-01"));
    refresh();
    EXPECT_THAT(visibleIds(), ElementsAre("undated", "old", "new"));
    EXPECT_EQ(app->read(noticeUnreadProvider), 1);
    EXPECT_FALSE(app->read(noticeHasImportantProvider));
    await(app->notifier(noticeReadProvider).markRead(app->read(noticeListProvider)));
    await(app->notifier(localePreferencesProvider).changeLocale(AppLocale::ru));

    restart();
    publish("id: later\ntitle: undated too\n---\n" + news("new") + news("ru", "lang: RU\nlevel: important"));
    refresh();
    EXPECT_EQ(app->read(noticeUnreadProvider), 2);
    EXPECT_TRUE(app->read(noticeHasImportantProvider));

    restart();
    app->overrideWith(noticeReadProvider, unrestoredReadsProvider);
    notices();
    EXPECT_THAT(visibleIds(), ElementsAre("later", "new", "ru"));
    EXPECT_EQ(app->read(noticeUnreadProvider), 0) << "until the read ids are back, nothing counts as unread";
    EXPECT_FALSE(app->read(noticeHasImportantProvider));

    restart();
    notices();
    QList<Notice> many;
    for (int i = 0; i < 300; ++i)
        many.append({.id = QString::number(i)});
    await(app->notifier(noticeReadProvider).markRead(many));
    EXPECT_EQ(app->read(noticeUnreadProvider), 3) << "the oldest ids have dropped out";
}

} // namespace
} // namespace zz::test
