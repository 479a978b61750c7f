/// The demo's stand-in for the payment page: opening one of the shop's invoices pays it at once, so no browser is
/// started and nothing leaves the machine.
#pragma once

#include "core/utils/uri_utils.h"
#include "sandbox/shop/shop.h"

namespace zz::sandbox {

/// Pays the shop's invoices and hands every other address to `others`. The shop must outlive the opener.
UrlOpener checkoutOpener(Shop& shop, UrlOpener others);

} // namespace zz::sandbox
