#pragma once
// Figure data behind a habit verdict or an ops card. Read defensively: evidence that is malformed
// or whose numbers do not hold together is treated as absent.

#include "core/json/json_reader.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <variant>

namespace vl {

enum class EvidenceTone { good, bad, neutral };
EvidenceTone evidenceToneParse(const Json& value);

// Numbers of an evidence object that do not hold together.
class EvidenceFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HistBin {
    qint64 a = 0;  // count of the first series
    qint64 b = 0;  // count of the second series
    QString text;
};

struct HistEvidence {
    QPair<QString, QString> series;
    QStringList edges;  // the k boundaries between k + 1 bins
    std::optional<qint64> zero;  // index of the edge at which zero lies
    QList<HistBin> bins;

    qint64 peak() const;
    static HistEvidence fromJson(const Json& json);
};

struct ProgressEvidence {
    qint64 have = 0;
    qint64 need = 0;
    QString unit;
    QString label;
    static ProgressEvidence fromJson(const Json& json);
};

struct RateEvidence {
    qint64 hits = 0;
    qint64 n = 0;
    double lo = 0;
    double hi = 0;
    QString label;
    QString unit;
    QString rangeText;
    static RateEvidence fromJson(const Json& json);
};

struct EvidenceBar {
    QString label;
    QString text;
    double value = 0;
};

struct BarsEvidence {
    QList<EvidenceBar> items;
    bool isSigned = false;  // drawn from a centre line
    static BarsEvidence fromJson(const Json& json);
};

struct EvidencePart {
    QString label;
    qint64 n = 0;
    EvidenceTone tone = EvidenceTone::neutral;
};

struct SplitEvidence {
    QList<EvidencePart> parts;
    QString unit;
    qint64 total() const;
    static SplitEvidence fromJson(const Json& json);
};

using HabitEvidence = std::variant<HistEvidence, ProgressEvidence, RateEvidence, BarsEvidence, SplitEvidence>;

// The evidence of the kind named by "type", or none for anything malformed.
std::optional<HabitEvidence> habitEvidenceTryParse(const Json& value);

// A JSON string that is not blank, kept untrimmed; any other value gives none.
std::optional<QString> nonBlankText(const Json& object, std::string_view key);

}  // namespace vl
