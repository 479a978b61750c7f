#include "backend_sdk/cookie_jar.h"

#include "async/combine.h"
#include "backend_sdk/cookie_entry.h"

#include <algorithm>

namespace zz::backend {
namespace {

bool domainMatches(const QString& host, const QString& domain) {
    return host == domain || host.endsWith('.' + domain);
}

bool pathMatches(const QString& requested, const QString& path) {
    return requested == path || (requested + '/').startsWith(path.endsWith('/') ? path : path + '/');
}

QString domainKeyOf(const Cookie& cookie) {
    return cookie.domain.mid(cookie.domain.startsWith('.') ? 1 : 0).toLower();
}

void put(CookiesByPath& byPath, const Cookie& cookie) {
    QList<Cookie>& cookies = byPath[cookie.path.isEmpty() ? "/" : cookie.path];
    const auto same = std::ranges::find(cookies, cookie.name, &Cookie::name);
    if (same == cookies.end())
        cookies.append(cookie);
    else
        *same = cookie;
}

QList<Cookie> matching(const CookiesByPath& byPath, const QUrl& url, qint64 now) {
    const bool secure = url.scheme() == "https" || url.scheme() == "wss";
    QList<Cookie> found;
    // The paths that match are prefixes of each other, so the longest sorts last.
    for (auto entry = byPath.end(); entry != byPath.begin();) {
        --entry;
        if (!pathMatches(url.path(), entry.key()))
            continue;
        std::ranges::copy_if(*entry, std::back_inserter(found), [&](const Cookie& cookie) {
            return !cookie.isExpired(now) && (secure || !cookie.secure);
        });
    }
    return found;
}

/// Whether there was one.
bool dropSessionCookies(QList<Cookie>& cookies) {
    return cookies.removeIf([](const Cookie& cookie) { return cookie.isSessionCookie(); }) > 0;
}

template <class T> bool dropSessionCookies(QMap<QString, T>& map) {
    bool dropped = false;
    for (T& value : map)
        dropped |= dropSessionCookies(value);
    return dropped;
}

} // namespace

/// The jar's queue keeps it alive while an operation runs.
class CookieJar::Contents {
public:
    Contents(Clock& clock, std::shared_ptr<CookieStorage> storage) : clock_(clock), storage_(std::move(storage)) {}

    Task<QList<Cookie>> find(QUrl url) {
        co_await load(url.host());
        QList<Cookie> found = matching(hosts_.value(url.host()), url, now());
        for (const auto& [domain, byPath] : domains_.asKeyValueRange()) {
            if (domainMatches(url.host(), domain))
                found += matching(byPath, url, now());
        }
        co_return found;
    }

    Task<> save(QString host, QList<Cookie> cookies) {
        co_await load(host);
        bool hostChanged = false;
        bool domainsChanged = false;
        for (Cookie& cookie : cookies) {
            cookie.created = now();
            const bool hostOnly = domainKeyOf(cookie).isEmpty();
            put(hostOnly ? hosts_[host] : domains_[domainKeyOf(cookie)], cookie);
            (hostOnly ? hostChanged : domainsChanged) = true;
        }
        if (hostChanged) {
            co_await storage_->write(host, formatEntry(hosts_.value(host), now()));
            co_await addToIndex(host);
        }
        if (domainsChanged)
            co_await storage_->write(domainsKey, formatEntry(domains_, now()));
    }

    Task<> removeSessionCookies() {
        // What is loaded now cannot come back later from an entry that failed to be rewritten.
        co_await attempt(loadEverything());
        dropSessionCookies(hosts_);
        dropSessionCookies(domains_);

        QStringList hosts = co_await readIndex();
        hosts += hosts_.keys();
        hosts.removeDuplicates();
        std::vector<Task<>> rewrites{rewriteWithoutSessions(domainsKey, parseDomainsEntry)};
        for (const QString& host : hosts)
            rewrites.push_back(rewriteWithoutSessions(host, parseHostEntry));
        const Result<void> rewritten = co_await attempt(allOf(rewrites));
        // A kill between a host's entry and the index leaves an entry that no index names.
        co_await storage_->changeEach([now = now()](const QString& text) -> std::optional<QString> {
            std::optional<CookiesByPath> entry = parseHostEntry(text);
            if (!entry || !dropSessionCookies(*entry))
                return std::nullopt;
            return formatEntry(*entry, now);
        });
        if (!rewritten)
            std::rethrow_exception(rewritten.error());
    }

private:
    template <class T> using Parser = std::optional<T> (*)(const QString&);

    qint64 now() const {
        return std::chrono::floor<std::chrono::seconds>(clock_.wallTime()).time_since_epoch().count();
    }

    Task<QStringList> readIndex() {
        co_return parseIndex((co_await storage_->read(indexKey)).value_or(QString()), StrayItems::skipped);
    }

    /// A damaged entry is deleted.
    template <class T> Task<T> readEntry(QString key, Parser<T> parse) {
        const std::optional<QString> text = co_await storage_->read(key);
        const std::optional<T> entry = text ? parse(*text) : T();
        if (!entry)
            co_await storage_->delete_(key);
        co_return entry.value_or(T());
    }

    Task<> open() {
        if (index_)
            co_return;
        domains_ = co_await readEntry(domainsKey, parseDomainsEntry);
        index_ = co_await readIndex();
    }

    Task<> load(QString host) {
        co_await open();
        if (index_->contains(host) && !hosts_.contains(host))
            hosts_.insert(host, co_await readEntry(host, parseHostEntry));
    }

    Task<> loadEverything() {
        co_await open();
        for (const QString& host : std::as_const(*index_))
            co_await load(host);
    }

    /// Others add hosts to the stored index too, so it is never written from memory.
    Task<> addToIndex(QString host) {
        QStringList hosts = co_await readIndex();
        if (hosts.contains(host))
            co_return;
        hosts += *index_;
        hosts += host;
        hosts.removeDuplicates();
        co_await storage_->write(indexKey, formatIndex(hosts));
    }

    template <class T> Task<> rewriteWithoutSessions(QString key, Parser<T> parse) {
        T entry = co_await readEntry(key, parse);
        if (dropSessionCookies(entry))
            co_await storage_->write(key, formatEntry(entry, now()));
    }

    Clock& clock_;
    std::shared_ptr<CookieStorage> storage_;
    /// As it was at the first use.
    std::optional<QStringList> index_;
    QMap<QString, CookiesByPath> hosts_;
    CookiesByDomain domains_;
};

CookieJar::CookieJar(Clock& clock, std::shared_ptr<CookieStorage> storage)
    : contents_(std::make_shared<Contents>(clock, std::move(storage))) {}

Task<QList<Cookie>> CookieJar::loadForRequest(QUrl url) {
    return queue_.add([contents = contents_, url] { return contents->find(url); });
}

Task<> CookieJar::saveFromResponse(QUrl url, QList<Cookie> cookies) {
    return queue_.add([contents = contents_, url, cookies] { return contents->save(url.host(), cookies); });
}

Task<> CookieJar::removeSessionCookies() {
    return queue_.add([contents = contents_] { return contents->removeSessionCookies(); });
}

} // namespace zz::backend
