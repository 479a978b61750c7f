/// An app that carries the publisher's keys and knows two notice hosts.
#pragma once

#include "features/connection/notifier/connection_notifier.h"
#include "features/notice/data/notice_sources.h"
#include "features/notice/notifier/notice_document_notifier.h"
#include "features/notice/notifier/notice_providers.h"
#include "net/trust_roots.h"
#include "sandbox/notices/notice_host.h"
#include "support/core/store_container.h"
#include "support/environment.h"
#include "support/waiting.h"

namespace zz::test {

struct NoticeWorld {
    NoticeWorld() {
        publisher.writeKeys(homePath("pki"));
        restart();
    }

    /// Starts the app again on the same files and at the same time of day.
    void restart() {
        std::optional<WallTime> time;
        if (app) {
            settleBackground();
            time = app->clock.wallTime();
        }
        app.reset();
        app.emplace();
        app->clock.setWallTime(time.value_or(app->clock.wallTime()));
        app->overrideWithValue(noticeKeyFolderProvider, homePath("pki"));
        app->overrideWithValue(noticeSourcesProvider, {share.url()});
        app->overrideWithValue(noticeMirrorsProvider, {mirror.url()});
        setConnection(ConnectionStatus::disconnected());
    }

    void setConnection(const ConnectionStatus& status) {
        app->overrideWithValue(connectionNotifierProvider, AsyncValue<ConnectionStatus>::data(status));
    }

    void publish(const QByteArray& text) { share.serve(publisher.encrypt(publisher.sign(text))); }

    /// A notice that is dated now, and so counts as news.
    QByteArray news(const QByteArray& id, const QByteArray& more = {}) const {
        const QByteArray date = app->clock.now().toUTC().toString(Qt::ISODate).toUtf8();
        return "id: " + id + "\ntitle: " + id + "\ndate: " + date + '\n' + more + "\n---\n";
    }

    NoticeDocumentNotifier& notices() {
        await(app->future(noticeDocumentProvider));
        return app->notifier(noticeDocumentProvider);
    }

    /// Refreshes by hand, late enough not to be throttled.
    NoticeFetchOutcome refresh() {
        app->clock.advance(30s);
        return await(notices().refresh());
    }

    QStringList visibleIds() const {
        QStringList ids;
        for (const Notice& notice : app->read(noticeListProvider))
            ids << notice.id;
        return ids;
    }

    sandbox::CertificateAuthority authority;
    net::SystemRootsOverride roots{authority.rootPem()};
    sandbox::NoticePublisher publisher;
    sandbox::NoticeHost share{{.authority = &authority}};
    sandbox::NoticeHost mirror{{.address = "127.0.0.2", .authority = &authority}};
    std::optional<StoreContainer> app;
};

} // namespace zz::test
