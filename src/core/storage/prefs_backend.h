#pragma once
// Where the preference store keeps its values between runs.

#include <QHash>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace vl {

class PrefsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    // Every stored value of the given keys.
    virtual QCoro::Task<QHash<QString, QVariant>> load(QStringList keys) = 0;
    // Completes when the value is on disk; an invalid QVariant removes the key. Fails with
    // PrefsWriteError.
    virtual QCoro::Task<void> write(QString key, QVariant value) = 0;
};

}  // namespace vl
