#include "singbox/model/singbox_outbound.h"

#include "singbox/model/required_member.h"

namespace zz {
namespace {

ProxyType typeOf(const Json& json) {
    return member(json, "type").is_null() ? ProxyType::unknown : proxyTypeFromJson(requiredCoreText(json, "type"));
}

template <class T> QList<T> listOf(const Json& array, const char* what) {
    if (!array.is_array())
        throw Error(QString("the %1 are no array").arg(what));
    QList<T> list;
    list.reserve(static_cast<qsizetype>(array.size()));
    for (const Json& element : array)
        list.append(T::fromJson(element));
    return list;
}

} // namespace

SingboxOutboundGroupItem SingboxOutboundGroupItem::fromJson(const Json& json) {
    return {requiredCoreText(json, "tag"), typeOf(json), requiredCoreInteger(json, "url-test-delay")};
}

Json SingboxOutboundGroupItem::toJson() const {
    return {{"tag", tag}, {"type", proxyTypeName(type)}, {"url-test-delay", urlTestDelay}};
}

SingboxOutboundGroup SingboxOutboundGroup::fromJson(const Json& json) {
    SingboxOutboundGroup group{requiredCoreText(json, "tag"), typeOf(json), requiredCoreText(json, "selected")};
    if (const Json& items = member(json, "items"); !items.is_null())
        group.items = listOf<SingboxOutboundGroupItem>(items, "items");
    return group;
}

QList<SingboxOutboundGroup> SingboxOutboundGroup::listFromJson(const Json& json) {
    return listOf<SingboxOutboundGroup>(json, "groups");
}

Json SingboxOutboundGroup::toJson() const {
    Json members = Json::array();
    for (const SingboxOutboundGroupItem& item : items)
        members.push_back(item.toJson());
    return {{"tag", tag}, {"type", proxyTypeName(type)}, {"selected", selected}, {"items", std::move(members)}};
}

} // namespace zz
