#pragma once
// Secure random bytes from the operating system; tests install a predictable source.

#include <QByteArray>

namespace vl {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual QByteArray bytes(int count) = 0;

    // The source in use: the system's secure one unless a test installed another.
    static RandomSource& current();
    // Installs `source` (not owned); nullptr restores the system one. Returns the previous one.
    static RandomSource* setCurrent(RandomSource* source);
};

}  // namespace vl
