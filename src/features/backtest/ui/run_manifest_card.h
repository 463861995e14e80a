#pragma once
// The run conditions of a report: a header that opens and closes the details, a four-line summary,
// and seven sections of labelled values that can be selected and copied. A manifest of another
// format version shows a notice only.

#include "features/backtest/model/run_manifest.h"

#include <QWidget>
#include <optional>

namespace vl {

// Value texts of the card.
namespace manifest_text {
QString count(const std::optional<qint64>& value);
QString count(const Json* value);  // a number as sent, a text as it is
QString trimZeros(const QString& fixed);
QString pct(const std::optional<double>& fraction);
QString times(const std::optional<double>& value);
QString money(const std::optional<double>& yuan);
QString utc(const std::optional<QString>& stamp);
QString exitLine(const Json& exit);
int unknownStrategyKeys(const Json& strategy);
}  // namespace manifest_text

class RunManifestCard : public QWidget {
    Q_OBJECT
public:
    RunManifestCard(RunManifest manifest, std::optional<QString> market, bool startOpen, QWidget* parent = nullptr);
    bool isOpen() const { return _open; }
    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSupported(class QVBoxLayout* column);
    QWidget* details() const;

    RunManifest _manifest;
    std::optional<QString> _market;
    bool _open;
    class VlTextLabel* _toggleText = nullptr;
    class VlIconView* _chevron = nullptr;
    QWidget* _details = nullptr;
    QWidget* _box = nullptr;
};

}  // namespace vl
