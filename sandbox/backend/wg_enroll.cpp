#include "sandbox/backend/wg_enroll.h"

namespace zz::sandbox {

Function wgEnrollFunction() {
    constexpr int keySize = 32;
    constexpr int firstHost = 2;
    return [keysByNode = QHash<QString, QList<QByteArray>>()](const FunctionCall& call) mutable {
        const QString node = call.json()["nodeId"].toString();
        const auto key = QByteArray::fromBase64Encoding(call.json()["publicKey"].toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        if (node.isEmpty() || !key || key.decoded.size() != keySize)
            return FunctionResult::json({{"error", "bad_request"}}, 400);

        QList<QByteArray>& keys = keysByNode[node];
        if (!keys.contains(key.decoded))
            keys.append(key.decoded);
        const qsizetype host = firstHost + keys.indexOf(key.decoded);
        return FunctionResult::json({{"address", QString("10.66.%1.%2/32").arg(host / 256).arg(host % 256)}});
    };
}

} // namespace zz::sandbox
