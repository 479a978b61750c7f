#include "features/notice/data/notice_repository.h"

#include "async/background.h"
#include "base/encoding.h"
#include "core/appwrite/app_trust_store.h"
#include "core/logger/logger.h"
#include "features/notice/data/notice_sources.h"
#include "features/notice/data/white_space.h"
#include "net/http.h"

namespace zz {
namespace {

const QString documentKey = "notices_document";
const QString etagKey = "notices_etag";
const QString sourceKey = "notices_source";
const QString fetchedAtKey = "notices_fetched_at";
const QString failuresKey = "notices_failures";
const QString nextTryAtKey = "notices_next_try_at";

constexpr Duration fetchBudget = 20s;
constexpr Duration connectLimit = 10s;
constexpr Duration receiveLimit = 15s;
constexpr Duration freshFor = 10min;
constexpr Duration maxStartupDelay = 180s;
constexpr std::array backOffs{30min, 120min, 360min};

constexpr qint64 maxDownloadBytes = 524'288;
constexpr qsizetype maxCachedLength = 262'144;
constexpr qsizetype maxEtagLength = 200;
constexpr qsizetype markupProbeLength = 400;
constexpr int notModified = 304;

void debug(const QString& text) {
    Logger::app().debug(noticeLogPrefix + text);
}

bool hasIdLine(QStringView text) {
    bool atLineStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (atLineStart && text.sliced(i).startsWith(u"id") && trimStart(text.sliced(i + 2)).startsWith(u':'))
            return true;
        atLineStart = c == u'\n' || c == u'\r' || (atLineStart && isWhiteSpace(c));
    }
    return false;
}

/// Sharing services answer with a web page when a file is missing, throttled or too large to scan.
bool isPlausible(QStringView text) {
    const QStringView head = trimStart(text).left(markupProbeLength);
    return !head.startsWith(u'<') && !head.contains(u"<!doctype", Qt::CaseInsensitive) &&
           !head.contains(u"<html", Qt::CaseInsensitive) && hasIdLine(text);
}

} // namespace

QString openNoticeDownload(const QByteArray& body, const NoticeKeys& keys) {
    QString text = decodeUtf8Lossy(body);
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    text = NoticeEnvelope::open(text, keys);
    if (!isPlausible(text))
        throw Error("источник вернул не документ");
    return text;
}

NoticeRepository::NoticeRepository(NoticeKeys keys, std::shared_ptr<PreferencesStore> preferences,
                                   BuildSettings::Notices hosts, Clock& clock, Random& random)
    : keys_(std::move(keys)), preferences_(std::move(preferences)), hosts_(std::move(hosts)), clock_(clock),
      random_(random) {}

std::optional<NoticeDocument> NoticeRepository::cached() const {
    const QString text = preferences_->valueOr(documentKey, QString());
    if (text.isEmpty())
        return std::nullopt;
    return NoticeDocument{text, QDateTime::fromMSecsSinceEpoch(preferences_->valueOr<qint64>(fetchedAtKey, 0)),
                          preferences_->valueOr(sourceKey, QString())};
}

bool NoticeRepository::cacheIsFresh() const {
    const qint64 fetchedAt = preferences_->valueOr<qint64>(fetchedAtKey, 0);
    return fetchedAt <= nowMs() && fetchedAt > nowMs() - freshFor / 1ms;
}

Duration NoticeRepository::startupDelay() const {
    return random_.nextInt(maxStartupDelay / 1ms) * 1ms;
}

Task<NoticeFetchResult> NoticeRepository::fetch(QStringList urls, std::optional<int> proxyPort,
                                                NoticeFetchOptions options) {
    const std::optional<NoticeDocument> before = cached();
    if (urls.isEmpty() || (!options.force && !options.ignoreFreshness && cacheIsFresh()))
        co_return {NoticeFetchOutcome::skipped, before};
    if (!options.force && nowMs() < preferences_->valueOr<qint64>(nextTryAtKey, 0)) {
        debug("выдержка после отказа");
        co_return {NoticeFetchOutcome::skipped, before};
    }

    const Duration deadline = clock_.elapsed() + fetchBudget;
    std::optional<NoticeFetchResult> result;
    if (proxyPort)
        result = co_await tryOrder(urls, proxyPort, deadline, before);
    if (!result)
        result = co_await tryOrder(urls, std::nullopt, deadline, before);
    if (result)
        co_return *result;
    co_await rememberFailure();
    co_return {NoticeFetchOutcome::failed, before};
}

Task<std::optional<NoticeFetchResult>> NoticeRepository::tryOrder(QStringList urls, std::optional<int> proxyPort,
                                                                  Duration deadline,
                                                                  std::optional<NoticeDocument> cachedDocument) {
    for (qsizetype i = 0; i < urls.size(); ++i) {
        if (clock_.elapsed() >= deadline) {
            debug("бюджет времени исчерпан, остальные зеркала не опрашиваю");
            break;
        }
        const QString label = QString("источник %1/%2").arg(i + 1).arg(urls.size());
        const auto answer = co_await attempt(download(urls[i], proxyPort, deadline));
        if (!answer) {
            if (const auto* refusal = errorAs<NoticeEnvelopeException>(answer.error()))
                Logger::app().warning(noticeLogPrefix + label + " ответил, но документ отвергнут — " +
                                      refusal->message());
            else
                debug(label + (proxyPort ? " через ядро" : " напрямую") + " не ответил (" +
                      errorTypeName(answer.error()) + ")");
            continue;
        }
        if (!*answer) {
            co_await rememberSuccess();
            co_return NoticeFetchResult{NoticeFetchOutcome::unchanged, cachedDocument};
        }
        const NoticeDocument document{(*answer)->text, clock_.now(), urls[i]};
        co_await store(document, (*answer)->etag);
        co_await rememberSuccess();
        debug("документ получен, " + label);
        co_return NoticeFetchResult{NoticeFetchOutcome::updated, document};
    }
    co_return std::nullopt;
}

Task<std::optional<NoticeRepository::Download>> NoticeRepository::download(QString url, std::optional<int> proxyPort,
                                                                           Duration deadline) {
    net::HttpRequest request{
        .url = noticeDirectUri(url, hosts_),
        .headers = {{"Cache-Control", "no-cache"}},
        .route = {.roots = AppTrustStore::roots()},
        .redirects = net::Redirects::anyOrigin,
        .timeouts = {.total = deadline - clock_.elapsed(), .connect = connectLimit, .receive = receiveLimit},
        .maxBodyBytes = maxDownloadBytes};
    if (proxyPort)
        request.route.proxy = net::Proxy{.port = quint16(*proxyPort)};

    const QString storedEtag = preferences_->valueOr(etagKey, QString());
    const std::optional<NoticeDocument> held = cached();
    const bool conditional = !storedEtag.isEmpty() && held && held->source == url;
    if (conditional)
        request.headers.add("If-None-Match", storedEtag);

    const net::HttpResponse response = co_await net::sendHttp(clock_, std::move(request));
    if (response.status == notModified && conditional)
        co_return std::nullopt;
    if (!response.isSuccess())
        throw Error(QString("status %1").arg(response.status));

    const QString text =
        co_await runInBackground([body = response.body, keys = keys_] { return openNoticeDownload(body, keys); });
    const QString etag = response.headers.value("etag").value_or(QString());
    co_return Download{text, etag.isEmpty() || etag.size() > maxEtagLength ? std::nullopt : std::optional(etag)};
}

Task<bool> NoticeRepository::store(const NoticeDocument& document, const std::optional<QString>& etag) {
    using Value = std::optional<PreferenceValue>;
    const bool fits = document.text.size() <= maxCachedLength;
    return preferences_->change({{documentKey, fits ? Value(document.text) : std::nullopt},
                                 {etagKey, fits && etag ? Value(*etag) : std::nullopt},
                                 {sourceKey, document.source},
                                 {fetchedAtKey, document.fetchedAt.toMSecsSinceEpoch()}});
}

Task<bool> NoticeRepository::rememberSuccess() {
    return preferences_->change({{failuresKey, std::nullopt}, {nextTryAtKey, std::nullopt}, {fetchedAtKey, nowMs()}});
}

Task<bool> NoticeRepository::rememberFailure() {
    const qint64 earlier = std::clamp<qint64>(preferences_->valueOr<qint64>(failuresKey, 0), 0, INT_MAX);
    const std::chrono::minutes backOff = backOffs[std::min<std::size_t>(earlier, backOffs.size() - 1)];
    const QString text = QString("ни одно зеркало не ответило, следующая попытка через %1 мин").arg(backOff.count());
    if (earlier == 0)
        Logger::app().warning(noticeLogPrefix + text);
    else
        debug(text + QString(" (осечка %1)").arg(earlier + 1));
    return preferences_->change({{failuresKey, earlier + 1}, {nextTryAtKey, nowMs() + qint64(backOff / 1ms)}});
}

qint64 NoticeRepository::nowMs() const {
    return clock_.now().toMSecsSinceEpoch();
}

} // namespace zz
