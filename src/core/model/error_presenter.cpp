#include "core/model/error_presenter.h"

#include "core/http_client/http_exception.h"
#include "core/localization/translations.h"

namespace zz {

PresentableError ErrorPresenter::errorToPair(const Translations& t, const ErrorPtr& error) {
    if (const auto* failure = errorAs<Failure>(error))
        return errorToPair(t, *failure);
    if (const auto* http = errorAs<HttpException>(error))
        return HttpExceptionPresenter::present(t, *http);
    return {t.failure.unexpected(), errorText(error)};
}

PresentableError ErrorPresenter::errorToPair(const Translations& t, const Failure& failure) {
    const ErrorPtr wrapped = failure.unexpectedError();
    return wrapped ? errorToPair(t, wrapped) : failure.present(t);
}

QString ErrorPresenter::presentShortError(const Translations& t, const ErrorPtr& error) {
    return errorToPair(t, error).type;
}

QString ErrorPresenter::presentShortError(const Translations& t, const Failure& failure) {
    return errorToPair(t, failure).type;
}

PresentableError HttpExceptionPresenter::present(const Translations& t, const HttpException& error) {
    const auto& texts = t.failure.connection;
    const auto message = error.message().isEmpty() ? std::nullopt : std::optional(error.message());
    switch (error.kind()) {
    case HttpErrorKind::connectionTimeout:
    case HttpErrorKind::sendTimeout:
    case HttpErrorKind::receiveTimeout:
        return {texts.timeout()};
    case HttpErrorKind::badCertificate:
        return {texts.badCertificate(), message};
    case HttpErrorKind::badResponse:
        return {texts.badResponse(), message};
    case HttpErrorKind::connectionError:
        return {texts.connectionError(), message};
    case HttpErrorKind::cancelled:
    case HttpErrorKind::other:
        break;
    }
    return {texts.unexpected(), message};
}

} // namespace zz
