#include "core/appwrite/appwrite_session_token.h"

#include "base/encoding.h"
#include "core/logger/logger.h"

namespace zz {
namespace {

constexpr auto storeKey = "session_secret_v1";
constexpr auto readFailed = "Не удалось прочитать секрет сессии: ";

QString unwrap(const QString& value) {
    const auto bytes = decodePercent(value);
    const QString secret = bytes ? decodeUtf8(*bytes).value_or(value) : value;
    Logger::auth().info(QString("Секрет сессии: значение cookie целиком (%1 симв.)").arg(secret.size()));
    return secret;
}

} // namespace

Task<> AppwriteSessionToken::capture(backend::Client client, std::shared_ptr<SecureStorage> store) {
    if (const auto secret = co_await extract(client))
        co_await save(store, *secret);
}

Task<std::optional<QString>> AppwriteSessionToken::extract(backend::Client client) {
    const auto cookies = co_await attempt(client->cookieJar().loadForRequest(QUrl(client->endpoint())));
    if (!cookies) {
        Logger::auth().warning(readFailed + errorText(cookies.error()));
        co_return std::nullopt;
    }
    QStringList names;
    for (const backend::Cookie& cookie : *cookies)
        names << cookie.name;
    Logger::auth().debug("Cookie в хранилище: " + names.join(", "));

    for (const backend::Cookie& cookie : *cookies) {
        if (cookie.isSessionCookie() && !cookie.name.endsWith("_legacy") && !cookie.value.isEmpty())
            co_return unwrap(cookie.value);
    }
    Logger::auth().debug("Секрет сессии не найден среди cookie");
    co_return std::nullopt;
}

Task<> AppwriteSessionToken::save(std::shared_ptr<SecureStorage> store, QString secret) {
    if (const auto written = co_await attempt(store->write(storeKey, secret)); !written)
        Logger::auth().warning("Не удалось сохранить секрет сессии: " + errorText(written.error()));
}

Task<std::optional<QString>> AppwriteSessionToken::read(std::shared_ptr<SecureStorage> store) {
    const auto secret = co_await attempt(store->read(storeKey));
    if (!secret)
        Logger::auth().warning(readFailed + errorText(secret.error()));
    co_return secret.value_or(std::nullopt);
}

Task<> AppwriteSessionToken::clear(std::shared_ptr<SecureStorage> store) {
    if (const auto deleted = co_await attempt(store->delete_(storeKey)); !deleted)
        Logger::auth().warning("Не удалось удалить секрет сессии: " + errorText(deleted.error()));
}

} // namespace zz
