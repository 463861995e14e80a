#pragma once
// The choices of the custom training sheet: a ready mode, a market period, an opening setup and two
// switches, with what each mode allows and which choices cost the game its score.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/training/model/train_filters.h"
#include "features/training/model/train_mode.h"

namespace vl {

struct CustomTrainPreset {
    QString label;
    int first = 0;
    int last = 0;
};

struct CustomTrainSetup {
    QString key;
    QString label;
    QString description;
};

QList<CustomTrainPreset> customTrainPresets(int year);
const QList<CustomTrainSetup>& customTrainSetups();

struct CustomTrainChoice {
    TrainFilters filters;
    QString mode;
};

class CustomTrainState {
public:
    explicit CustomTrainState(QList<TrainMode> modes);

    const QList<TrainMode>& ready() const { return _ready; }
    const QString& mode() const { return _mode; }
    std::optional<TrainMode> current() const;
    bool allowYears() const;
    bool allowSetup() const;
    // The note on what the current mode cannot use; none when it can use both.
    std::optional<QString> unsupportedNote() const;

    std::optional<int> yearFrom() const { return _from; }
    std::optional<int> yearTo() const { return _to; }
    const std::optional<QString>& setup() const { return _setup; }
    bool excludeSt() const { return _excludeSt; }
    bool hold() const { return _hold; }

    bool presetSelected(const CustomTrainPreset& preset) const;
    bool unscored() const { return _from || _setup; }
    // The lead-in of the unscored line; none while the game is scored.
    std::optional<QString> unscoredLead() const;
    QString startLabel() const;
    static QString startLabelFor(bool unscored);

    void chooseMode(const QString& mode);
    void tapPreset(const CustomTrainPreset& preset);
    void tapSetup(const QString& setup);
    void setExcludeSt(bool on) { _excludeSt = on; }
    void setHold(bool on) { _hold = on; }

    // None when no mode can be chosen.
    std::optional<CustomTrainChoice> choice() const;

private:
    QList<TrainMode> _ready;
    QString _mode;
    std::optional<int> _from, _to;
    std::optional<QString> _setup;
    bool _excludeSt = true;
    bool _hold = false;
};

// "/training?mode=…&from=…" with every value encoded.
QString customTrainingLocation(const CustomTrainChoice& choice);

}  // namespace vl

Q_DECLARE_METATYPE(vl::CustomTrainChoice)
