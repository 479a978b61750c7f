#include "features/support/view/support_chat_page.h"

#include "async/timing.h"
#include "core/logger/logger.h"
#include "core/preferences/preferences_provider.h"
#include "core/widget/kit.h"
#include "features/auth/notifier/current_user.h"
#include "features/support/notifier/chat_environment.h"
#include "features/support/notifier/support_chat_identity.h"
#include "features/support/notifier/support_notifications.h"
#include "features/support/notifier/support_unread_notifier.h"
#include "features/support/view/chatwoot_chat.h"
#include "features/support/view/support_welcome_dialog.h"
#include "features/window/window_notifier.h"

namespace zz {
namespace {

using namespace ui;

constexpr Duration welcomeDelay = 400ms;
constexpr Duration pauseBetweenResets = 30s;
constexpr int notFound = 404;

std::optional<helpdesk::ChatwootUser> chatUserOf(const std::optional<backend::User>& user) {
    if (!user)
        return std::nullopt;
    const auto unlessEmpty = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
    return helpdesk::ChatwootUser{
        .identifier = user->id, .name = unlessEmpty(user->name), .email = unlessEmpty(user->email)};
}

} // namespace

void SupportChatPage::open(Router& router) {
    router.pushPage(view<SupportChatPage>());
}

void SupportChatPage::openOnNotificationClick(View& root) {
    root.read(supportNotificationsProvider)
        ->onClick([&root] {
            root.notifier(windowNotifierProvider).open();
            open(root.router());
        })
        .bindTo(&root);
}

void SupportChatPage::init() {
    setOpen(true);
    detach(restore(), "support chat restore");
    detach(welcome(), "support chat welcome");
}

void SupportChatPage::dispose() {
    setOpen(false);
}

void SupportChatPage::setOpen(bool open) {
    detach(notifier(supportUnreadProvider).markAllRead());
    post([scope = scope(), open] {
        runReported("support chat state", [&] { scope.set(supportChatOpenProvider, open); });
    });
}

Node SupportChatPage::build() {
    const Node appBar = NestedAppBar(texts().support.title());
    if (!restored_)
        return page(appBar, {SliverLoadingBodyPlaceholder()});
    const ChatwootChat::OnError onError = [this](const helpdesk::ChatwootClientException& error) {
        handleError(error);
    };
    return view<ChatwootChat>(appBar, chatUserOf(watch(currentUserProvider).valueOr(std::nullopt)), onError)
        .key("support-chat-" + QString::number(*resets_));
}

Task<> SupportChatPage::restore() {
    const auto identity = read(supportChatIdentityProvider);
    // Whoever the chat opens for must have had their turn, or a new contact would replace their saved one.
    std::optional<QString> userId;
    do {
        userId = identity->userId();
        co_await attempt(identity->restoreIfNeeded(userId));
    } while (userId != identity->userId());
    restored_ = true;
}

Task<> SupportChatPage::welcome() {
    const auto preferences = read(sharedPreferencesProvider).value();
    if (preferences->valueOr(welcomeShownKey, false))
        co_return;
    co_await delay(clock(), welcomeDelay);
    if (co_await showDialog<SupportWelcomeDialog>(this))
        co_await preferences->setBool(welcomeShownKey, true);
}

void SupportChatPage::handleError(const helpdesk::ChatwootClientException& error) {
    Logger::app().warning("Support chat error [" + textOf(error.type) + "]: " + error.message());
    const Duration now = clock().elapsed();
    if (error.status != notFound || (lastAutomaticReset_ && now - *lastAutomaticReset_ <= pauseBetweenResets))
        return;
    lastAutomaticReset_ = now;
    detach(resetChat(texts().support.conversationClosedRetry()), "support chat reset");
}

Task<> SupportChatPage::resetChat(QString toast) {
    if (std::exchange(resetting_, true))
        co_return;
    const auto cleared = co_await attempt(helpdesk::ChatwootClient::clearAllData(read(chatEnvironmentProvider)));
    resetting_ = false;
    if (!cleared)
        co_return Logger::app().warning("Support chat reset failed: " + errorText(cleared.error()));
    resets_ = *resets_ + 1;
    CustomToast{.message = toast, .type = AlertType::success}.show(this);
}

} // namespace zz
