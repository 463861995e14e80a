#pragma once
// The trainee profile, filtered by family. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class ProfilePage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit ProfilePage(const QString& family, QWidget* parent = nullptr);
    const QString& family() const { return _family; }

private:
    QString _family;
};

}  // namespace vl
