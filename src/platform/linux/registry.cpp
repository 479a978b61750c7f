#include "platform/registry.h"

#include "platform/files.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <limits>

namespace zz::platform {
namespace {

QString filePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/ZizuvideZEZ/registry.json";
}

QString memberName(const RegistryKey& key, const QString& name) {
    const QString root = key.root == RegistryRoot::currentUser ? "HKCU" : "HKLM";
    return (root + '\\' + key.path + '|' + name).toLower();
}

QJsonObject load() {
    return QJsonDocument::fromJson(readFile(filePath()).value_or(QByteArray())).object();
}

/// An undefined value removes the member. A value that is there already leaves the file as it is: every start
/// registers the link scheme again.
void store(const RegistryKey& key, const QString& name, const QJsonValue& value) {
    QJsonObject values = load();
    const QString member = memberName(key, name);
    if (values.value(member) == value)
        return;
    values.insert(member, value);
    writeFileAtomically(filePath(), QJsonDocument(values).toJson());
}

} // namespace

std::optional<QString> readRegistryText(const RegistryKey& key, const QString& name) {
    const QJsonValue value = load().value(memberName(key, name));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<quint32> readRegistryNumber(const RegistryKey& key, const QString& name) {
    // A damaged file may hold a fraction, a negative number or one too large, none of which a DWORD can be.
    const qint64 number = load().value(memberName(key, name)).toInteger(-1);
    if (number < 0 || number > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return static_cast<quint32>(number);
}

void writeRegistryText(const RegistryKey& key, const QString& name, const QString& value) {
    store(key, name, value);
}

void writeRegistryNumber(const RegistryKey& key, const QString& name, quint32 value) {
    store(key, name, qint64{value});
}

void deleteRegistryValue(const RegistryKey& key, const QString& name) {
    store(key, name, QJsonValue::Undefined);
}

} // namespace zz::platform
