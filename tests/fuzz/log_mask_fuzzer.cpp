/// Any text on its way into a shared log. Each kind of name that the masks hide, set between spaces in any text, is
/// gone from the result, and the text around it is masked as it would be alone; what only looks like one stays as it
/// is. A text that holds none of the names comes out unchanged.

#include "base/encoding.h"
#include "core/logger/log_sanitizer.h"
#include "core/settings/process_settings.h"
#include "core/settings/settings.h"
#include "fuzz/require.h"

#include <QUrl>

namespace {

using namespace zz;

using zz::fuzz::require;

const QString hiddenHost = "<узел>";
const QString hiddenAddress = "<адрес скрыт>";
const QString hiddenCollection = "<коллекция>";

struct Planted {
    QString text;
    /// What the masks make of it; the text itself for what only looks like a name of ours.
    QString masked;
};

QList<Planted> plantings() {
    const BuildSettings::Backend& backend = processSettings()->backend;
    QList<Planted> planted;
    for (const QString& domain : backend.ownDomains + backend.cdnHosts) {
        planted.append(Planted{"api-1." + domain.toUpper(), hiddenHost});
        planted.append(Planted{"https://user@" + domain + ":8443/v1/account?key=x#y", hiddenAddress});
    }
    for (const QString& address : backend.addresses) {
        planted.append(Planted{address, hiddenAddress});
        planted.append(Planted{"wss://" + address + ":443/realtime", hiddenAddress});
        // A group more or less is another address.
        planted.append(Planted{address + '1', address + '1'});
        planted.append(Planted{"https://" + address + "1/", "https://" + address + "1/"});
    }
    planted.append(Planted{QUrl(backend.gatewayEnvelopeUrl).host(), hiddenHost});
    planted.append(Planted{backend.gatewayEnvelopeUrl, hiddenAddress});
    for (const char* address : {"2001:db8:85a3:0:0:8a2e:370:7334", "2A00::1", "::ffff:c000:20b", "Bad::face"})
        planted.append(Planted{address, hiddenAddress});
    // The short form takes what it can from a scope, and what follows a full form is read on its own.
    planted.append(Planted{"Class::add", "Class" + hiddenAddress});
    planted.append(Planted{"std::vector<int>", "st" + hiddenAddress + "vector<int>"});
    planted.append(Planted{"QObject::connect:", "QObject" + hiddenAddress + "onnect:"});
    planted.append(Planted{"2001:db8:1:2:3::9", hiddenAddress + hiddenAddress});
    planted.append(Planted{"AppWriteException", "backendException"});
    for (const char* collection : {"private_servers", "PLANS", "crash_reports", "subscriptions"})
        planted.append(Planted{collection, hiddenCollection});
    planted.append(Planted{backend.databaseId, hiddenCollection});
    planted.append(Planted{"source:" + backend.databaseId + "/src/app/main.cpp:12", ""});
    for (const char* kept :
         {"Class::method", "QWidget::setTabOrder(QWidget*,", "x::1", "fe80::1%eth0", "::1", "FD00::1", "aa:bb:cc:dd",
          "10.0.0.1:443", "https://example.org/plans_x", "xplansx", "example.org"})
        planted.append(Planted{kept, kept});
    for (Planted& planting : planted) {
        if (planting.masked.isEmpty())
            planting.masked = planting.text;
    }
    return planted;
}

/// Whether a text may hold a name of ours at all: an address, a host or a URL needs a dot or a colon.
bool mayHoldName(const QString& text) {
    if (text.contains(u'.') || text.contains(u':'))
        return true;
    const BuildSettings::Backend& backend = processSettings()->backend;
    for (const QString& word : {QString("appwrite"), backend.databaseId, QString("private_"), QString("public_servers"),
                                QString("payment_methods"), QString("subscriptions"), QString("plans"),
                                QString("app_versions"), QString("crash_reports")}) {
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setProcessSettings(loopbackSettings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static const QList<Planted> planted = plantings();
    // The first byte picks the planting and whether the rest is UTF-8 or any UTF-16, lone surrogates among it; the
    // second where in the text it goes.
    const QByteArray rest(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);
    const QString text = data[0] & 1
                             ? QString::fromUtf16(reinterpret_cast<const char16_t*>(rest.constData()), rest.size() / 2)
                             : decodeUtf8Lossy(rest);
    const Planted& planting = planted[(data[0] >> 1) % planted.size()];
    const qsizetype cut = text.isEmpty() ? 0 : data[1] % (text.size() + 1);
    const QString before = text.first(cut);
    const QString after = text.sliced(cut);

    const QString masked = sanitizeForLog(before + ' ' + planting.text + ' ' + after);
    require(masked == sanitizeForLog(before) + ' ' + planting.masked + ' ' + sanitizeForLog(after));
    if (!mayHoldName(text))
        require(sanitizeForLog(text) == text);
    return 0;
}
