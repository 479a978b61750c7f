#include "features/notice/notifier/notice_document_notifier.h"

#include "async/background.h"
#include "core/directories/app_directories.h"
#include "core/preferences/config_options.h"
#include "core/preferences/preferences_provider.h"
#include "core/state/ambient.h"
#include "features/connection/notifier/connection_notifier.h"
#include "features/notice/data/notice_parser.h"
#include "features/notice/data/notice_repository.h"
#include "features/notice/data/notice_sources.h"
#include "features/notice/notifier/notice_read_notifier.h"
#include "features/window/window_notifier.h"
#include "platform/files.h"

namespace zz {
namespace {

constexpr Duration pollInterval = 600s;
constexpr Duration pollJitter = 120s;
constexpr Duration manualRefreshPause = 30s;

/// A public key that is there but cannot be read throws, as a damaged one does.
NoticeKeys loadKeys(const QString& folder) {
    const auto read = [&](const char* name) {
        return QString::fromLatin1(platform::readFile(folder + u'/' + name).value_or(QByteArray()));
    };
    const QString publicKey = read("notice_pub.b64");
    QString aesKey;
    try {
        aesKey = read("notice_key.b64");
    } catch (const Error&) {
        // Encrypted documents are then refused, each with a warning that says why.
    }
    const NoticeKeys keys = NoticeKeys::parse(aesKey, publicKey);
    if (keys.publicKey)
        Logger::app().info(noticeLogPrefix + "подпись документа проверяется");
    return keys;
}

} // namespace

const NotifierProvider<NoticeDocumentNotifier> noticeDocumentProvider("noticeDocument");

const Provider<QString> noticeKeyFolderProvider("noticeKeyFolder", [](Ref) { return assetPath("assets/pki"); });

Task<NoticeDocumentState> NoticeDocumentNotifier::build(Ref ref) {
    urls_ = noticeSourceOrder(ref.watch(noticeSourcesProvider), ref.watch(noticeMirrorsProvider));
    repository_.reset();
    const auto preferences = co_await ref.watchFuture(sharedPreferencesProvider);
    const NoticeKeys keys =
        co_await runInBackground([folder = ref.read(noticeKeyFolderProvider)] { return loadKeys(folder); });
    if (!ref.isCurrent())
        throw Cancelled();
    repository_ = std::make_shared<NoticeRepository>(keys, preferences, ref.read(settingsProvider).notices, clock(),
                                                     *ref.read(randomProvider));

    ref.onDispose([this] { stopPolling(); });
    ref.listen(windowVisibleProvider, [this](bool visible) { onWindowVisible(visible); });
    startPolling();
    if (isStale())
        ref.own(clock().after(repository_->startupDelay(), [this] { detach(load({}), "loading the notices"); }));

    const std::optional<NoticeDocument> cached = repository_->cached();
    if (!cached)
        co_return {.configured = configured()};
    const QList<Notice> notices = parseNoticeDocument(cached->text);
    if (!notices.isEmpty())
        detach(ref.notifier(noticeReadProvider).seed(notices), "seeding the read notices");
    co_return {notices, configured(), cached->fetchedAt};
}

Task<NoticeFetchOutcome> NoticeDocumentNotifier::refresh() {
    const Duration now = clock().elapsed();
    if (lastManualRefresh_ && now - *lastManualRefresh_ < manualRefreshPause)
        return completed(NoticeFetchOutcome::skipped);
    lastManualRefresh_ = now;
    return load({.force = true});
}

Task<> NoticeDocumentNotifier::refreshIfStale() {
    if (isStale())
        co_await load({});
}

void NoticeDocumentNotifier::stop() {
    stopped_ = true;
    stopPolling();
}

Task<NoticeFetchOutcome> NoticeDocumentNotifier::load(NoticeFetchOptions options) {
    const std::shared_ptr<NoticeRepository> repository = repository_;
    if (!repository || stopped_)
        co_return NoticeFetchOutcome::skipped;
    const auto [outcome, document] = co_await repository->fetch(urls_, coreProxyPort(), options);

    if (outcome == NoticeFetchOutcome::updated) {
        const QList<Notice> notices = parseNoticeDocument(document->text);
        Logger::app().debug(noticeLogPrefix + QString("получено %1 записей").arg(notices.size()));
        co_await ref().notifier(noticeReadProvider).seed(notices);
        setValue({notices, configured(), document->fetchedAt});
    } else if (const auto current = state(); document && current.hasValue()) {
        setValue({current.value().notices, current.value().configured, document->fetchedAt});
    }
    co_return outcome;
}

void NoticeDocumentNotifier::onWindowVisible(bool visible) {
    if (!visible)
        return stopPolling();
    detach(load({.ignoreFreshness = true}), "loading the notices");
    startPolling();
}

void NoticeDocumentNotifier::startPolling() {
    polling_ = configured() && !stopped_;
    if (!polling_)
        return;
    const Duration jitter = ref().read(randomProvider)->nextInt(2 * pollJitter / 1ms + 1) * 1ms - pollJitter;
    pollTimer_ = clock().after(pollInterval + jitter, [this] { detach(poll(), "polling the notices"); });
}

void NoticeDocumentNotifier::stopPolling() {
    polling_ = false;
    pollTimer_.cancel();
}

Task<> NoticeDocumentNotifier::poll() {
    const auto loaded = co_await attempt(load({.ignoreFreshness = true}));
    if (polling_)
        startPolling();
    if (!loaded)
        std::rethrow_exception(loaded.error());
}

bool NoticeDocumentNotifier::isStale() const {
    return repository_ && configured() && !repository_->cacheIsFresh();
}

std::optional<int> NoticeDocumentNotifier::coreProxyPort() const {
    try {
        if (ref().read(connectionNotifierProvider).valueOr({}).isConnected())
            return ref().read(ConfigOptions::mixedPort);
    } catch (const Error&) {
        // The direct route remains.
    }
    return std::nullopt;
}

Clock& NoticeDocumentNotifier::clock() const {
    return *ref().read(clockProvider);
}

} // namespace zz
