#pragma once
// A bordered card holding a layout; `alt` uses the second surface. Content inside keeps the
// card style's padding.

#include "design/theme/vl_styles.h"

#include <QFrame>

namespace vl {

class VlCard : public QFrame {
    Q_OBJECT
public:
    explicit VlCard(bool alt = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VlStyleRef<VlCardStyle> _st{this};
    bool _alt;
};

}  // namespace vl
