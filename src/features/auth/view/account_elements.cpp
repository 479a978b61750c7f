#include "features/auth/view/account_elements.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/localization/locale_preferences.h"
#include "core/widget/kit.h"
#include "features/auth/model/session_description.h"

namespace zz::ui {

Node deviceCountBadge(qsizetype count) {
    return tag(QString("%1/%2").arg(count).arg(deviceLimit), count >= deviceLimit ? Tone::error : Tone::primary);
}

Node waitingBody(const QString& text) {
    return column({ring().align(Align::center), when(!text.isEmpty(), label(text).muted().centered())})
        .gap(gap::m)
        .padding(0, gap::l);
}

Node failureBody(const QString& text, const QString& retryText, Action retry) {
    return column({label(text).tone(Tone::error).centered(),
                   textButton(retryText, std::move(retry)).icon(Icon::refresh).align(Align::center)})
        .padding(0, gap::s);
}

void showFailure(const Scope& scope, const ErrorPtr& error, Tone tone) {
    const QString text = appwriteErrorText(error, scope.read(translationsProvider));
    scope.read(inAppNotificationControllerProvider)->showSnackBar(text, tone);
}

void MinimumWait::start(Duration duration) {
    timer_ = view_->clock().after(duration, [this] { isOver_ = true; });
}

} // namespace zz::ui
