#include "features/download/ui/download_page.h"

namespace vl {

DownloadPage::DownloadPage(QWidget* parent)
    : VlPlaceholderPage(QStringLiteral("/download"), {}, parent) {}

}  // namespace vl
