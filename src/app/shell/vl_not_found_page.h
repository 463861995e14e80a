#pragma once
// The page for a location that matches no route.

#include <QWidget>

namespace vl {

class VlNotFoundPage : public QWidget {
    Q_OBJECT
public:
    explicit VlNotFoundPage(QWidget* parent = nullptr);
};

}  // namespace vl
