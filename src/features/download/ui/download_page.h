#pragma once
// The download page: the release manifest laid out so that a trainee can get the program on
// another device — the newest version, this device's way to get it, the other platforms and the
// release notes. Every button and command comes from the manifest.

#include "core/state/provider_container.h"
#include "features/update/model/app_release.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace vl {

class VlAsyncView;
template <class T>
class AsyncValue;

struct DownloadPlatform {
    QString key;
    QString label;
    QString icon;
};

// The platform table with the running system's row first, the others in table order.
QList<DownloadPlatform> downloadOrder(const QString& runningKey);

// The page's loading placeholder: four cards whose heights follow the window's width.
class DownloadSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit DownloadSkeleton(bool wideWindow, QWidget* parent = nullptr);
};

class DownloadPage : public QWidget {
    Q_OBJECT
public:
    explicit DownloadPage(QWidget* parent = nullptr);
    // Fetches the manifest again; completes when it has arrived or failed.
    QCoro::Task<void> refresh();

signals:
    // The manifest has arrived or failed (after a pull or a retry).
    void manifestSettled();

private:
    void show(const AsyncValue<AppRelease>& value);

    VlAsyncView* _view;
    Subscription _manifest;
};

}  // namespace vl
