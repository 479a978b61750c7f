#include "sandbox/demo/demo_checkout.h"

#include <algorithm>
#include <cstdio>

namespace zz::sandbox {

UrlOpener checkoutOpener(Shop& shop, UrlOpener others) {
    const auto isInvoice = [&shop](const QUrl& url) {
        return std::ranges::any_of(shop.invoices(), [&](const Invoice& invoice) { return QUrl(invoice.url) == url; });
    };
    UrlOpener checkout;
    checkout.canOpen = [isInvoice, others](const QUrl& url) {
        return isInvoice(url) ? completed(true) : others.canOpen(url);
    };
    checkout.open = [&shop, others](const QUrl& url) {
        if (!shop.pay(url.toString()))
            return others.open(url);
        std::printf("Sandbox: %s is paid.\n", qPrintable(url.toString()));
        std::fflush(stdout);
        return completed(true);
    };
    return checkout;
}

} // namespace zz::sandbox
