#pragma once
// A bordered card (the vlCard decoration) holding a layout; `alt` uses the second surface.

#include <QFrame>

namespace vl {

class VlCard : public QFrame {
    Q_OBJECT
public:
    explicit VlCard(bool alt = false, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _alt;
};

}  // namespace vl
