#include "core/async/cancel_token.h"

namespace vl {

CancelToken anyCancelled(const CancelToken& a, const CancelToken& b) {
    if (!a || !b) return a ? a : b;
    auto either = std::make_shared<CancelSignal>();
    if (a->isCancelled() || b->isCancelled()) {
        either->cancel();
        return either;
    }
    // The joined token is the connections' context: they go when nobody holds it any more.
    CancelSignal* target = either.get();
    QObject::connect(a.get(), &CancelSignal::cancelled, target, &CancelSignal::cancel);
    QObject::connect(b.get(), &CancelSignal::cancelled, target, &CancelSignal::cancel);
    return either;
}

}  // namespace vl
