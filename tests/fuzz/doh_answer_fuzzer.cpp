/// Whatever a DNS-over-HTTPS resolver answers gives plain addresses or none. A record more of the right shape adds its
/// address at the end, and one of the wrong shape discredits the whole answer.

#include "base/json.h"
#include "core/appwrite/doh_lookup.h"
#include "require.h"

#include <QHostAddress>

namespace {

using namespace zz;
using fuzz::require;

QStringList withRecord(Json answer, Json record) {
    answer["Answer"].push_back(std::move(record));
    return addressesIn(dumpJson(answer));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList addresses = addressesIn(body);
    for (const QString& text : addresses) {
        const QHostAddress address(text);
        require(address.toString() == text && address.scopeId().isEmpty());
        require(address.protocol() == QAbstractSocket::IPv4Protocol ||
                address.protocol() == QAbstractSocket::IPv6Protocol);
    }

    const std::optional<Json> answer = parseJson(body);
    if (!answer || !answer->is_object() || !member(*answer, "Answer").is_array())
        return 0;
    const QStringList more = withRecord(*answer, {{"name", "host.example."}, {"type", 28}, {"data", "2001:DB8::0:1"}});
    require(addresses.isEmpty() ? more.isEmpty() || more == QStringList{"2001:db8::1"}
                                : more == addresses + QStringList{"2001:db8::1"});
    require(withRecord(*answer, {{"type", 1}, {"data", 1}}).isEmpty());
    require(withRecord(*answer, "192.0.2.1").isEmpty());
    return 0;
}
