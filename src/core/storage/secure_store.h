#pragma once
// Text by key in the operating system's credential store. Every operation is asynchronous; a
// failure (no credential store, access refused, …) raises SecureStoreError.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace vl {

class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // None when nothing is stored under `key`.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace vl
