/// The query texts of list operations, and ids made on the client.
#pragma once

#include "async/clock.h"
#include "base/json.h"
#include "base/random.h"

namespace zz::backend {

struct Query {
    /// `value` is a text, a number or a bool.
    static QString equal(const QString& attribute, const Json& value);
    static QString orderAsc(const QString& attribute);
    static QString orderDesc(const QString& attribute);
    static QString limit(int limit);
};

struct ID {
    /// 20 hex digits: the time, then chance. It is no secret.
    static QString unique(const Clock& clock = systemClock(), Random& random = systemRandom());
};

} // namespace zz::backend
