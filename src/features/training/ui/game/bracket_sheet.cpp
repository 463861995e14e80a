#include "features/training/ui/game/bracket_sheet.h"

#include "core/text/invisible_text.h"
#include "core/text/number_format.h"
#include "core/text/number_text.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_figure.h"
#include "design/controls/vl_option_chip.h"
#include "design/layout/vl_wrap.h"
#include "design/sheets/vl_sheet.h"
#include "features/training/ui/game/training_widgets.h"

#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vl {

BracketMath::BracketMath(const SessionView& view) : _view(view), _digits(view.priceDigits()) {}

double BracketMath::at(bool takeSide, double fraction) const {
    return takeSide == isLong() ? base() * (1 + fraction) : base() * (1 - fraction);
}

bool BracketMath::onRightSide(bool takeSide, double price) const {
    if (!std::isfinite(price)) return false;
    return takeSide == isLong() ? price > _view.lastClose : price < _view.lastClose;
}

QString BracketMath::sideError(bool takeSide) const {
    return (takeSide ? QStringLiteral("止盈") : QStringLiteral("止损")) + QStringLiteral("要挂在现价 ") +
           priceText(_view.lastClose) + QStringLiteral(" 之") +
           (takeSide == isLong() ? QStringLiteral("上") : QStringLiteral("下"));
}

bool BracketMath::showStopSuggestion() const {
    return !_view.takeProfit && !_view.stopLoss && _view.qty >= 1 && onRightSide(false, at(false, 0.05));
}

QString bracketLevelText(double price, VlPriceDigits digits) {
    // A stored level finer than the session's prices is shown whole, so saving it untouched keeps
    // it; only the binary noise of a level worked out as a percentage (19.092900000000004) is left out.
    for (int decimals = digits.digits(2); decimals <= 8; ++decimals) {
        const QString text = formatFixed(price, decimals);
        if (std::abs(text.toDouble() - price) <= 1e-12 * std::max(1.0, std::abs(price))) return text;
    }
    return QString::number(price, 'f', QLocale::FloatingPointShortest);
}

namespace {

struct PriceRead {
    std::optional<double> price;  // none for an empty text: no level
    QString error;                // why the text is refused; empty when it is not
    bool unreadable = false;      // refused as no number at all, rather than as a wrong price
};

// Empty text: no level. Otherwise a plain decimal above 0, else the message. A text that shows
// digits alone but holds marks that show nothing (a pasted U+202E + "95" shows as "59") is told so.
PriceRead readPrice(const QString& text, const QString& name) {
    if (asciiNumberText(text).trimmed().isEmpty()) return {};
    const std::optional<double> price = readPlainDecimal(text);
    if (!price && holdsInvisibleCharacter(text)) return {{}, name + QStringLiteral("里有看不见的非数字字符"), true};
    if (!price) return {{}, name + QStringLiteral("填的不是数字"), true};
    // A level at or below 0 is refused, though a short's take profit or a long's stop there lies on
    // the right side: prices never reach it, so it would never trigger, and the session's answer
    // carrying it back would not read (its levels are prices above 0).
    if (*price <= 0) return {{}, name + QStringLiteral("要大于 0")};
    return {price, {}};
}

}  // namespace

std::variant<BracketChoice, QString> BracketMath::submit(const QString& takeText, const QString& stopText) const {
    const auto take = readPrice(takeText, QStringLiteral("止盈价"));
    const auto stop = readPrice(stopText, QStringLiteral("止损价"));
    // Unreadable texts first, take profit before stop, then the sides.
    for (const PriceRead* read : {&take, &stop})
        if (read->unreadable) return read->error;
    for (const PriceRead* read : {&take, &stop})
        if (!read->error.isEmpty()) return read->error;
    const std::optional<double> takePrice = take.price;
    const std::optional<double> stopPrice = stop.price;
    if (takePrice && !onRightSide(true, *takePrice)) return sideError(true);
    if (stopPrice && !onRightSide(false, *stopPrice)) return sideError(false);
    return BracketChoice{stopPrice, takePrice};
}

namespace {

class BracketDialog : public QWidget {
public:
    BracketDialog(const SessionView& view, VlSheetRoute* route) : _view(view), _math(_view), _route(route) {
        const TrainingStyle& st = trStyle();
        setObjectName(QStringLiteral("bracket-sheet"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QString head = QStringLiteral("成本 ") + _math.priceText(_math.base()) + QStringLiteral(" · 现价 ") +
                       _math.priceText(_view.lastClose);
        if (!_math.isLong()) head += QStringLiteral("（持空，方向相反）");
        column->addWidget(trText(head, st.f12, &VlPalette::muted, QStringLiteral("bracket-head")));
        column->addSpacing(st.gapMedium);
        _take = field(column, true, QStringLiteral("止盈价"), &VlPalette::up, {0.03, 0.05, 0.08, 0.15}, QStringLiteral("bracket-note-profit"));
        column->addSpacing(st.gapMedium);
        _stop = field(column, false, QStringLiteral("止损价"), &VlPalette::down, {0.02, 0.03, 0.05, 0.08}, QStringLiteral("bracket-note-stop"));
        if (_math.showStopSuggestion()) {
            column->addSpacing(st.gapTiny);
            column->addWidget(trRow([&](QHBoxLayout* row) {
                auto* suggest = new VlButton(VlButtonVariant::tertiary, QStringLiteral("用 −5%"));
                suggest->setObjectName(QStringLiteral("bracket-suggest-stop"));
                connect(suggest, &QPushButton::clicked, this, [this] { apply(false, 0.05); });
                row->addWidget(suggest, 0, Qt::AlignTop);
                // The note's first line stands level with the button's label, on its middle, also
                // when the note wraps below it.
                const int lift = (suggest->sizeHint().height() - QFontMetrics(st.f12).lineSpacing()) / 2;
                row->addWidget(trColumn([&](QVBoxLayout* note) {
                    note->addSpacing(std::max(0, lift));
                    note->addWidget(trText(QStringLiteral("回测里赢家最多也就浮亏到 −4.9% —— 这一档能把大亏截住"), st.f12,
                                           &VlPalette::muted, QStringLiteral("bracket-suggest-note")));
                }, 0), 1, Qt::AlignTop);
            }, st.gapTiny));
        }
        // The message comes and goes with the 8 px above it.
        _error = trText(QString(), st.f12, vlErrorRole, QStringLiteral("bracket-error"));
        _errorBox = trColumn([&](QVBoxLayout* box) {
            box->addSpacing(st.gapSmall);
            box->addWidget(_error);
        });
        _errorBox->setVisible(false);
        column->addWidget(_errorBox);
        column->addSpacing(st.gapSmall);
        column->addWidget(trText(QStringLiteral("触发按盘中最不利价判；跳空穿过时按开盘价成交。同一根里两个都碰到，按止损算。"), st.f12,
                                 &VlPalette::muted));
    }

    QWidget* title() const { return trText(QStringLiteral("止盈 / 止损"), trStyle().title, &VlPalette::text); }

    QWidget* footer() {
        return trRow([&](QHBoxLayout* row) {
            auto* clear = new VlButton(VlButtonVariant::tertiary, QStringLiteral("撤单"));
            clear->setObjectName(QStringLiteral("bracket-clear"));
            clear->setEnabled(_view.takeProfit || _view.stopLoss);
            connect(clear, &QPushButton::clicked, this, [this] { _route->close(QVariant::fromValue(BracketChoice{})); });
            auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("取消"));
            cancel->setObjectName(QStringLiteral("bracket-cancel"));
            connect(cancel, &QPushButton::clicked, this, [this] { _route->dismiss(); });
            auto* ok = new VlButton(VlButtonVariant::focus, QStringLiteral("确定"));
            ok->setObjectName(QStringLiteral("bracket-ok"));
            connect(ok, &QPushButton::clicked, this, [this] { submit(); });
            row->addWidget(clear);
            row->addStretch(1);
            row->addWidget(cancel);
            row->addWidget(ok);
        }, trStyle().gapSmall);
    }

    QLineEdit* firstField() const { return _take; }

private:
    QLineEdit* field(QVBoxLayout* column, bool takeSide, const QString& label, VlColorRole color, const QList<double>& presets,
                     const QString& noteKey) {
        const TrainingStyle& st = trStyle();
        column->addWidget(trText(label, st.f12Strong, color));
        column->addSpacing(st.gapHair);
        auto* edit = new QLineEdit(levelText(takeSide ? _view.takeProfit : _view.stopLoss));
        edit->setObjectName(takeSide ? QStringLiteral("bracket-take") : QStringLiteral("bracket-stop"));
        edit->setPlaceholderText(QStringLiteral("留空 = 不挂"));
        edit->setAccessibleName(label);  // the painted label above it is no buddy a screen reader finds
        edit->setFont(vlFigureFont({12}));
        // Every key typed stays: a price that dropped a letter unseen ("1e309" as 1309) would be sent
        // as a number nobody typed, so text that is no price is refused on 确定 instead.
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        connect(edit, &QLineEdit::returnPressed, this, [this] { submit(); });
        column->addWidget(edit);
        column->addSpacing(st.gapTiny);
        auto* holder = new QWidget;
        auto* wrap = new VlWrap(st.gapTiny, st.gapTiny, holder);
        bool anyOff = false;
        for (double f : presets) {
            const double price = _math.at(takeSide, f);
            const bool usable = _math.onRightSide(takeSide, price);
            anyOff = anyOff || !usable;
            auto* chip = new VlOptionChip(
                formatFixed(f * 100, 0) + QStringLiteral("% · ") + _math.priceText(price), false, [this, takeSide, f] { apply(takeSide, f); },
                &trPresetChipStyle);
            chip->setObjectName(QStringLiteral("bracket-preset-%1-%2").arg(takeSide ? QStringLiteral("take") : QStringLiteral("stop"),
                                                                            formatFixed(f * 100, 0)));
            chip->setEnabled(usable);
            wrap->addWidget(chip);
        }
        column->addWidget(holder);
        if (anyOff) {
            column->addSpacing(st.gapHair);
            column->addWidget(trText(QStringLiteral("现价 ") + _math.priceText(_view.lastClose) +
                                         QStringLiteral(" 已经过了灰掉的这几档 —— ") +
                                         _math.sideError(takeSide),
                                     st.f12, &VlPalette::faint, noteKey));
        }
        return edit;
    }

    QString levelText(const std::optional<double>& price) const {
        return price ? bracketLevelText(*price, _math.digits()) : QString();
    }

    void apply(bool takeSide, double fraction) {
        (takeSide ? _take : _stop)->setText(_math.priceText(_math.at(takeSide, fraction)));
        _errorBox->setVisible(false);
    }

    void submit() {
        const auto result = _math.submit(_take->text(), _stop->text());
        if (const QString* error = std::get_if<QString>(&result)) {
            _error->setText(*error);
            _errorBox->setVisible(true);
            return;
        }
        _route->close(QVariant::fromValue(std::get<BracketChoice>(result)));
    }

    SessionView _view;
    BracketMath _math;
    VlSheetRoute* _route;
    QLineEdit* _take = nullptr;
    QLineEdit* _stop = nullptr;
    VlTextLabel* _error = nullptr;
    QWidget* _errorBox = nullptr;
};

}  // namespace

QCoro::Task<std::optional<BracketChoice>> showBracketSheet(QWidget* context, SessionView view) {
    QPointer<BracketDialog> opened;
    const std::function<QWidget*(VlSheetRoute*)> builder = [view, &opened](VlSheetRoute* route) -> QWidget* {
        auto* dialog = new BracketDialog(view, route);
        opened = dialog;
        auto* sheet = new VlSheet(dialog, dialog->footer(), 0.86, 460.0);
        sheet->setTitle(dialog->title(), trStyle().gapMedium);
        return sheet;
    };
    VlSheetRoute* route = vlOpenSheet(VlSheetId::bracket, context, builder);
    // Digits typed at once go into the first price, not to the sheet around it.
    if (opened) {
        opened->firstField()->setFocus(Qt::OtherFocusReason);
        opened->firstField()->selectAll();
    }
    QCoro::Task<std::optional<QVariant>> closed = route->result();
    const std::optional<QVariant> result = co_await closed;
    if (!result || !result->canConvert<BracketChoice>()) co_return std::nullopt;
    co_return result->value<BracketChoice>();
}

}  // namespace vl
