#pragma once
// The running program's version and build number, fixed when it is built. Every place that shows or
// compares the running version uses these.

#include <QString>

namespace vl {

inline QString runningVersion() { return QStringLiteral(VL_VERSION); }
inline qint64 runningBuild() { return VL_BUILD_NUMBER; }
// "0.3.24+30"
inline QString runningVersionLabel() { return runningVersion() + u'+' + QString::number(runningBuild()); }

}  // namespace vl
