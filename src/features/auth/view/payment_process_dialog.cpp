#include "features/auth/view/payment_process_dialog.h"

#include "core/appwrite/appwrite_error_text.h"
#include "core/services/clipboard.h"
#include "core/utils/uri_utils.h"
#include "core/widget/kit.h"
#include "features/auth/notifier/user_subscription.h"
#include "features/auth/view/account_elements.h"

namespace zz::ui {
namespace {

constexpr Duration shortestWait = 1500ms;
constexpr Duration copiedMessageDuration = 1s;

class PaymentProcessDialog : public Dialog<> {
public:
    PaymentProcessDialog(QString planId, PaymentMethod method)
        : planId_(std::move(planId)), method_(std::move(method)) {}

    Dismissal dismissal() const override { return Dismissal::never; }

    void init() override {
        wait_.start(shortestWait);
        detach(requestInvoice(), "payment");
    }

    Node build() override {
        const auto& t = texts().account;
        switch (*step_) {
        case Step::requesting:
            break;
        case Step::invoiced:
            if (wait_.isOver())
                return linkPicture();
            break;
        case Step::failed:
            return errorPicture();
        case Step::checking:
            return busyPicture(t.payment.checking(), t.payment.pleaseWait());
        case Step::updatingServers:
            return busyPicture(t.payment.updatingServers(), t.payment.pleaseWait());
        }
        return busyPicture(t.bankConnection(), t.payment.generatingInvoice());
    }

private:
    enum class Step { requesting, invoiced, failed, checking, updatingServers };

    Node busyPicture(const QString& title, const QString& note) {
        return alertDialog(title).centered().body({waitingBody(note)}).actions({leave(texts().account.cancelUpper())});
    }

    Node linkPicture() {
        const auto& t = texts().account;
        return alertDialog(t.payment.waiting())
            .centered()
            .body({emblem(Icon::accountBalanceWallet).align(Align::center), subheading(t.invoiceCreated()).centered(),
                   caption(t.completePayment()).centered(), linkBox(),
                   filledButton(t.iPaid(), [this] { return confirmPaid(); })})
            .actions({leave(t.close())});
    }

    Node errorPicture() {
        const auto& t = texts().account;
        return alertDialog(t.payment.waiting())
            .centered()
            .body({emblem(Icon::errorOutline, Tone::error).align(Align::center),
                   label(appwriteErrorText(error_, texts())).tone(Tone::error).centered()})
            .actions({leave(t.close())});
    }

    Node linkBox() {
        const auto& t = texts().account.payment;
        return row({glyph(Icon::link), space(gap::s), caption(paymentUrl_).ltr().maxLines(1).expanded(),
                    iconButton(Icon::contentCopy, t.copyLinkTooltip(), [this] { copyLink(); }),
                    iconButton(Icon::openInNew, t.openLinkTooltip(),
                               [this] { return read(uriUtilsProvider).tryLaunch(QUrl(paymentUrl_)); })})
            .gap(0)
            .padding(12, gap::xs, gap::xs, gap::xs)
            .raised();
    }

    Node leave(const QString& text) {
        return textButton(text, [this] { dismiss(); });
    }

    Task<> requestInvoice() {
        const auto url = co_await attempt(notifier(userSubscriptionProvider).startPayment(planId_, method_));
        if (url)
            paymentUrl_ = *url;
        else
            error_ = url.error();
        step_ = url ? Step::invoiced : Step::failed;
    }

    void copyLink() {
        read(clipboardProvider).setText(paymentUrl_);
        showSnackBar(texts().account.linkCopied(), Tone::normal, copiedMessageDuration);
    }

    Task<> confirmPaid() {
        UserSubscription& subscription = notifier(userSubscriptionProvider);
        const Task<> refresh = subscription.refreshSubscription();
        const Task<> reload = subscription.reloadServersAfter(refresh);

        step_ = Step::checking;
        co_await refresh;
        step_ = Step::updatingServers;
        if (const auto reloaded = co_await attempt(reload); !reloaded)
            showFailure(scope(), reloaded.error());
        close();
    }

    QString planId_;
    PaymentMethod method_;
    QString paymentUrl_;
    ErrorPtr error_;
    State<Step> step_{this, Step::requesting};
    MinimumWait wait_{this};
};

} // namespace

void showPaymentProcessDialog(Context context, QString planId, PaymentMethod method) {
    detach(showDialog<PaymentProcessDialog>(context, std::move(planId), std::move(method)));
}

} // namespace zz::ui
