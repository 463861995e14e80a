#pragma once
// The brightness the system draws in, which the theme mode "跟随系统" follows: read from the
// application's palette before the program puts its own in place, and read again while the program
// runs, whenever the platform announces a new theme or a desktop puts a palette of its own in
// place of the program's.

#include "design/theme/vl_palette.h"

#include <QObject>

class QPalette;

namespace vl {

class VlSystemBrightness : public QObject {
    Q_OBJECT
public:
    // Reads the application's palette now, so it must come before the program's palette replaces
    // the system's.
    explicit VlSystemBrightness(QObject* parent = nullptr);

    VlBrightness current() const { return _current; }

    static VlBrightness of(const QPalette& palette);

signals:
    // The system's palette was read again: `current()` may have changed, and the program's own
    // palette needs putting back in place.
    void reread();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readPlatformPalette();

    VlBrightness _current;
    bool _probing = false;
    bool _pending = false;
};

}  // namespace vl
