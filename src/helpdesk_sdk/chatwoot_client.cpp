#include "helpdesk_sdk/chatwoot_client.h"

#include "helpdesk_sdk/chatwoot_repository.h"
#include "helpdesk_sdk/store/box_store.h"

namespace zz::helpdesk {
namespace {

constexpr net::Timeouts restoreTimeouts{.connect = 15s, .receive = 15s};

std::shared_ptr<LocalStorage> storageFor(const ChatEnvironment& environment, const ChatwootParameters& parameters) {
    if (!parameters.isPersistenceEnabled)
        return std::make_shared<LocalStorage>();
    return std::make_shared<LocalStorage>(environment.store, parameters.clientInstanceKey);
}

struct RemoteIdentity {
    ChatwootContact contact;
    std::optional<ChatwootConversation> conversation;
};

Task<RemoteIdentity> fetchIdentity(ChatServer server, QString contactIdentifier) {
    const auto get = [&server](const QString& path) {
        return server.send({.path = path, .timeouts = restoreTimeouts});
    };
    RemoteIdentity identity;
    identity.contact =
        co_await readReply(co_await get(server.contactPath(contactIdentifier)), ChatwootContact::fromJson);
    identity.conversation =
        co_await readReply(co_await get(server.conversationsPath(contactIdentifier)), newestConversation);
    co_return identity;
}

} // namespace

std::optional<ChatwootConversation> newestConversation(const Json& list) {
    if (!list.is_null() && !list.is_array())
        throw FormatException("expected a list");
    std::optional<ChatwootConversation> newest;
    for (const Json& element : list) {
        try {
            if (auto conversation = ChatwootConversation::fromJson(element); !newest || conversation.id > newest->id)
                newest = std::move(conversation);
        } catch (const FormatException&) {
            // One bad element does not hide the others.
        }
    }
    return newest;
}

Task<std::shared_ptr<ChatwootClient>> ChatwootClient::create(ChatEnvironment environment, ChatwootCallbacks callbacks,
                                                             std::optional<ChatwootUser> user) {
    co_await LocalStorage::openDB(environment.store);
    const ChatwootParameters parameters{
        .clientInstanceKey = getClientInstanceKey(environment.server, user ? user->identifier : std::nullopt)};
    co_return std::make_shared<ChatwootClient>(environment, parameters, std::move(callbacks), std::move(user));
}

ChatwootClient::ChatwootClient(const ChatEnvironment& environment, const ChatwootParameters& parameters,
                               ChatwootCallbacks callbacks, std::optional<ChatwootUser> user)
    : repository_(std::make_shared<ChatwootRepository>(environment.server, storageFor(environment, parameters),
                                                       std::move(callbacks), environment.diagnostics)),
      diagnostics_(environment.diagnostics) {
    repository_->initialize(std::move(user)).whenDone([failure = diagnostics_.failure](const Task<>& done) {
        if (done.error() && !errorAs<Cancelled>(done.error()))
            failure("Chat client start failed", done.error());
    });
}

Task<> ChatwootClient::loadMessages() {
    const auto repository = repository_;
    const auto failure = diagnostics_.failure;
    try {
        repository->getPersistedMessages();
    } catch (const FormatException&) {
        // The server's copy will replace the damaged record.
        failure("Stored chat messages ignored", std::current_exception());
    }
    // A long history takes a while to show, and as long again to be asked for: a turn each, so the window keeps up.
    co_await completed();
    co_await repository->getMessages();
}

Task<> ChatwootClient::sendMessage(QString content, QString echoId) {
    return repository_->sendMessage({std::move(content), std::move(echoId)});
}

Task<> ChatwootClient::sendMessageWithAttachments(QString echoId, QStringList filePaths) {
    return repository_->sendMessageWithAttachments({QString(), std::move(echoId)}, std::move(filePaths));
}

void ChatwootClient::dispose() {
    repository_->dispose();
}

Task<> ChatwootClient::clearAllData(ChatEnvironment environment) {
    co_await LocalStorage::openDB(environment.store);
    LocalStorage storage(environment.store, QString());
    co_await storage.clearAll();
}

QString ChatwootClient::getClientInstanceKey(const ChatServer& server, const std::optional<QString>& userIdentifier) {
    return server.baseUrl() + "|||" + userIdentifier.value_or("null") + "|||" + server.inboxIdentifier();
}

Task<std::optional<PersistedConversationInfo>>
ChatwootClient::getPersistedConversationInfo(ChatEnvironment environment, std::optional<QString> userIdentifier) {
    co_await LocalStorage::openDB(environment.store);
    const LocalStorage storage(environment.store, getClientInstanceKey(environment.server, userIdentifier));
    const auto contact = storage.contactDao->getContact();
    const auto conversation = storage.conversationDao->getConversation();
    if (!contact || !contact->sourceId || !conversation)
        co_return std::nullopt;
    co_return PersistedConversationInfo{*contact->sourceId, conversation->id};
}

Task<bool> ChatwootClient::restorePersistedConversation(ChatEnvironment environment, QString contactIdentifier,
                                                        QString userIdentifier) {
    const int generation = environment.store->generation();
    const auto identity = co_await attempt(fetchIdentity(environment.server, contactIdentifier));
    if (!identity || !identity->conversation)
        co_return false;
    co_await LocalStorage::openDB(environment.store);
    const LocalStorage storage(environment.store, getClientInstanceKey(environment.server, userIdentifier));
    if (storage.generation() != generation)
        co_return false;
    co_await storage.contactDao->saveContact(identity->contact);
    if (storage.generation() != generation)
        co_return false;
    co_await storage.conversationDao->saveConversation(*identity->conversation);
    co_return true;
}

} // namespace zz::helpdesk
