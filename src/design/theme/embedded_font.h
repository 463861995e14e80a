#pragma once
// Fonts embedded in the program's resources (the icon and number faces).

#include <QString>

namespace vl {

// Registers the font at `resourcePath`; its id, -1 when it could not be loaded. An uncompressed
// resource is read in place rather than copied, so only the parts of the font that are drawn take
// memory.
int vlAddEmbeddedFont(const QString& resourcePath);

}  // namespace vl
