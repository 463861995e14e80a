#pragma once
// The download page's cards: this device's card with its one action, and the other platforms,
// one row each, that lay out on one line from 420 px and stacked below.

#include "features/download/ui/download_page.h"

#include <QBoxLayout>
#include <QWidget>

namespace vl {

class VlCard;

struct DownloadEntry {
    DownloadPlatform platform;
    PlatformRelease release;
};

// A card of the page, keyed `key`, holding a vertical layout.
VlCard* downloadCard(const QString& key);

class DeviceCard : public QWidget {
    Q_OBJECT
public:
    explicit DeviceCard(const DownloadEntry& entry, QWidget* parent = nullptr);
};

class OthersCard : public QWidget {
    Q_OBJECT
public:
    OthersCard(const QList<DownloadEntry>& entries, const QString& newestVersion, QWidget* parent = nullptr);
};

class DownloadRow : public QWidget {
    Q_OBJECT
public:
    DownloadRow(const DownloadEntry& entry, const QString& newestVersion, QWidget* parent = nullptr);
    bool isWide() const { return _wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void arrange(bool wide);

    QBoxLayout* _layout;
    QWidget* _name;
    QWidget* _meta;
    QWidget* _action;
    QList<class VlTextLabel*> _wideRightAligned;
    bool _wide = true;
};

}  // namespace vl
