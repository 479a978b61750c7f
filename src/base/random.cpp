#include "base/random.h"

#include <QRandomGenerator>

namespace zz {

Random& systemRandom() {
    static struct : Random {
        double nextReal() override { return QRandomGenerator::global()->generateDouble(); }
    } random;
    return random;
}

Random& secureRandom() {
    static struct : Random {
        double nextReal() override { return QRandomGenerator::system()->generateDouble(); }
    } random;
    return random;
}

} // namespace zz
