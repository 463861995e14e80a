/*
 * Serves random bytes from whichever source is installed, falling back on a system source built on
 * first use and kept for the rest of the run.
 */
#include "core/storage/random_source.h"

#include <QRandomGenerator>
#include <utility>

namespace vl {

namespace {

class SystemRandomSource final : public RandomSource {
public:
    QByteArray bytes(int count) override {
        QByteArray out(count, Qt::Uninitialized);
        // bounded(256) leaves out its upper limit, so each draw is 0 to 255.
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
        return out;
    }
};

RandomSource* installed = nullptr;

}  // namespace

RandomSource& RandomSource::current() {
    static SystemRandomSource system;
    return installed ? *installed : system;
}

RandomSource* RandomSource::setCurrent(RandomSource* source) { return std::exchange(installed, source); }

}  // namespace vl
