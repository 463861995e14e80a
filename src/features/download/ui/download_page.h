#pragma once
// The download page. A placeholder until the page itself is built: it shows its title and arguments.

#include "design/nav/vl_placeholder_page.h"

namespace vl {

class DownloadPage : public VlPlaceholderPage {
    Q_OBJECT
public:
    explicit DownloadPage(QWidget* parent = nullptr);
};

}  // namespace vl
