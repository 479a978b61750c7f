/// Chance that tests can replace: jitter, shuffles and picks. Keys and nonces come from core/crypto instead.
#pragma once

#include <QtGlobal>

namespace zz {

class Random {
public:
    virtual ~Random() = default;

    /// In [0, 1).
    virtual double nextReal() = 0;
    /// In [0, bound).
    qint64 nextInt(qint64 bound) { return qint64(nextReal() * double(bound)); }
};

Random& systemRandom();
/// The same, from the operating system's secure source: for choices that an observer must not foresee.
Random& secureRandom();

} // namespace zz
