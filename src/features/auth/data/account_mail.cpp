#include "features/auth/data/account_mail.h"

#include "core/appwrite/appwrite_providers.h"
#include "core/appwrite/call_limits.h"
#include "core/localization/locale_preferences.h"
#include "core/logger/logger.h"
#include "core/settings/settings.h"
#include "features/auth/model/document_fields.h"

#include <QRegularExpression>

namespace zz {
namespace {

QString linkTo(const MailSetup& setup, const QString& path) {
    return "https://" + setup.publicHost + path +
           "?origin=" + QString::fromLatin1(QUrl::toPercentEncoding(setup.endpoint));
}

/// Never fails.
Task<QString> resolvePublicSiteHost(Scope scope) {
    const QString defaultHost = scope.read(settingsProvider).account.publicSiteHost;
    const auto document = co_await attempt(
        limited(scope, scope.read(appwriteDatabasesProvider).getDocument("domains", "www_service"), optionalCallLimit));
    if (!document) {
        Logger::auth().warning("Failed to read public site host from Appwrite. Using default host " + defaultHost +
                               ". Error: " + errorText(document.error()));
        co_return defaultHost;
    }
    const Json& stored = member(document->data, "host");
    const QString host = stored.is_null() ? QString() : bareHost(textFormOf(stored));
    co_return host.isEmpty() ? defaultHost : host;
}

} // namespace

QString MailSetup::verificationLink() const {
    return linkTo(*this, "/auth/verify");
}

QString MailSetup::passwordResetLink() const {
    return linkTo(*this, "/auth/password/reset-password.html");
}

QString MailSetup::hostAndLocale() const {
    return ", public host: " + publicHost + ", locale: " + languageCode;
}

Task<MailSetup> prepareMail(Scope scope) {
    // The client of offline mode, and of a search that is still running or has failed, is never ready.
    co_await scope.read(appwriteAccountProvider).client()->ready();
    const QString host = co_await resolvePublicSiteHost(scope);

    const backend::Client client = scope.read(appwriteAccountProvider).client();
    const QString language = languageCode(scope.read(localePreferencesProvider));
    client->setLocale(language);
    co_return MailSetup{.endpoint = client->endpoint(), .publicHost = host, .languageCode = language};
}

QString bareHost(const QString& text) {
    static const QRegularExpression scheme(R"(\Ahttps?://)", QRegularExpression::CaseInsensitiveOption);
    return text.trimmed().remove(scheme).remove('/');
}

} // namespace zz
