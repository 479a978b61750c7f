#include "core/http_client/http_exception.h"
#include "core/model/error_presenter.h"
#include "features/config_option/model/config_option_failure.h"
#include "features/proxy/model/proxy_failure.h"
#include "features/stats/model/stats_failure.h"

#include <gtest/gtest.h>

namespace zz {
namespace {

ErrorPtr thrown(auto error) {
    return std::make_exception_ptr(std::move(error));
}

TEST(ErrorPresenter, GivesEachErrorItsPair) {
    const Translations t;
    const auto http = [](HttpErrorKind kind) { return thrown(HttpException(kind, "detail")); };
    const QString timeout = t.failure.connection.timeout();
    const std::pair<ErrorPtr, PresentableError> cases[] = {
        {thrown(Error("plain")), {"Unexpected Error", "plain"}},
        {http(HttpErrorKind::connectionTimeout), {timeout}},
        {http(HttpErrorKind::sendTimeout), {timeout}},
        {http(HttpErrorKind::badCertificate), {t.failure.connection.badCertificate(), "detail"}},
        {http(HttpErrorKind::badResponse), {"Bad Response", "detail"}},
        {http(HttpErrorKind::connectionError), {t.failure.connection.connectionError(), "detail"}},
        {http(HttpErrorKind::cancelled), {"Unexpected Connection Error", "detail"}},
        {thrown(ProxyFailure::unexpected(thrown(StatsFailure::unexpected(http(HttpErrorKind::receiveTimeout))))),
         {timeout}},
        {thrown(StatsFailure::unexpected({})), {"Unexpected Error"}},
        {thrown(ProxyFailure::unableToRetrieveIp(http(HttpErrorKind::badResponse))), {"Unexpected Error"}},
        {thrown(ProxyFailure::serviceNotRunning()), {t.failure.singbox.serviceNotRunning()}},
        {thrown(ConfigOptionFailure::missingWarp()), {t.config.missingWarpConfig()}},
    };
    for (const auto& [error, pair] : cases) {
        EXPECT_EQ(ErrorPresenter::errorToPair(t, error), pair) << errorText(error).toStdString();
        EXPECT_EQ(ErrorPresenter::presentShortError(t, error), pair.type);
    }
    const Translations russian(AppLocale::ru);
    EXPECT_EQ(ErrorPresenter::presentShortError(russian, ProxyFailure::unknownIp()), russian.general.unknown());
}

TEST(Failure, ComparesByVariantAndCause) {
    const ErrorPtr cause = thrown(Error("cause"));
    EXPECT_EQ(ProxyFailure::unexpected(cause), ProxyFailure::unexpected(cause));
    EXPECT_NE(ProxyFailure::unexpected(cause), ProxyFailure::unexpected({}));
    EXPECT_NE(ProxyFailure::unknownIp(), ProxyFailure::serviceNotRunning());
}

} // namespace
} // namespace zz
