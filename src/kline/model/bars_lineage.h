#pragma once
// Where a list of session bars came from: an answer repeats most bars of the one before, and one who
// holds the list they were taken from need not compare them again. A serial names one list for the
// program's life (serials are never reused), so a holder can tell its own list from any other.

#include <QtGlobal>

namespace vl {

struct VlBarsLineage {
    quint64 serial = 0;    // this list; 0: not known
    quint64 keptFrom = 0;  // the list whose first `kept` bars this one starts with unchanged; 0: none
    qsizetype kept = 0;

    bool operator==(const VlBarsLineage&) const = default;
};

}  // namespace vl
