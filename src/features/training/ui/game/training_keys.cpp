#include "features/training/ui/game/training_keys.h"

#include "design/controls/vl_interaction.h"
#include "design/sheets/vl_sheet.h"
#include "features/training/ui/game/game_commands.h"
#include "kline/chart/chart_controller.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace vl {

namespace {

struct HotkeyInfo {
    VlHotkey hotkey;
    QList<int> keys;
    const char* label;
    const char* help;
};

const QList<HotkeyInfo>& table() {
    static const QList<HotkeyInfo> rows = {
        {VlHotkey::advance, {Qt::Key_Space, Qt::Key_H}, "空格 / H", "持有 / 观望"},
        {VlHotkey::advance5, {Qt::Key_N, Qt::Key_Right}, "N / →", "快进 5 根"},
        {VlHotkey::buy, {Qt::Key_B}, "B", "买入"},
        {VlHotkey::sell, {Qt::Key_S}, "S", "卖出 / 平空"},
        {VlHotkey::shortSell, {Qt::Key_D}, "D", "做空"},
        {VlHotkey::autoPlay, {Qt::Key_A}, "A", "自动播放"},
        {VlHotkey::pct25, {Qt::Key_1}, "1", "仓位 25%"},
        {VlHotkey::pct50, {Qt::Key_2}, "2", "仓位 50%"},
        {VlHotkey::pct75, {Qt::Key_3}, "3", "仓位 75%"},
        {VlHotkey::pct100, {Qt::Key_4}, "4", "仓位 100%"},
        {VlHotkey::intraday, {Qt::Key_T}, "T", "看这一天的分时"},
        {VlHotkey::barPrev, {Qt::Key_BracketLeft}, "[", "选中前一根"},
        {VlHotkey::barNext, {Qt::Key_BracketRight}, "]", "选中后一根"},
    };
    return rows;
}

const HotkeyInfo& info(VlHotkey hotkey) { return table().at(static_cast<int>(hotkey)); }

bool editsText(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Space on a button that the keyboard brought the focus to presses that button, as on every other
// page: a keyboard user who tabbed to "今天的一题 →", K线设置 or 参考线 means to press it. On a
// button the pointer focused (a click leaves the focus there), Space stays the step key, so that
// it never presses 买入 a second time.
bool spacePressesFocus(const QKeyEvent& key) {
    const QWidget* focus = QApplication::focusWidget();
    return key.key() == Qt::Key_Space && qobject_cast<const QAbstractButton*>(focus) && VlInteraction::hasKeyboardFocus(focus);
}

}  // namespace

const QList<VlHotkey>& allHotkeys() {
    static const QList<VlHotkey> all = [] {
        QList<VlHotkey> list;
        for (const HotkeyInfo& row : table()) list.append(row.hotkey);
        return list;
    }();
    return all;
}

QString hotkeyLabel(VlHotkey hotkey) { return QString::fromUtf8(info(hotkey).label); }
QString hotkeyHelp(VlHotkey hotkey) { return QString::fromUtf8(info(hotkey).help); }

std::optional<VlHotkey> hotkeyFor(int key) {
    for (const HotkeyInfo& row : table())
        if (row.keys.contains(key)) return row.hotkey;
    return std::nullopt;
}

TrainingShortcuts::TrainingShortcuts(QWidget* gameView, GameCommands& commands, Chart chart)
    : QObject(gameView), _view(gameView), _commands(commands), _chart(std::move(chart)) {
    qApp->installEventFilter(this);
}

TrainingShortcuts::~TrainingShortcuts() { qApp->removeEventFilter(this); }

bool TrainingShortcuts::listening() const {
    if (!_view || !_view->isVisible()) return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (vlKeyboardHeldOver(_view->window())) return false;
    if (editsText(QApplication::focusWidget())) return false;
    return true;
}

bool TrainingShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // One press, one action: a held key does not repeat it. The event reaches the filter once per
    // widget on its way up; only the first delivery (to the focus or the window) counts.
    // A letter held with Ctrl, Alt or Meta is a command of the desktop or the window (copy, a menu,
    // the window manager), not a game key: Ctrl+S must never sell.
    if (key->isAutoRepeat() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != (_view ? _view->window() : nullptr))
        return false;
    if (key->key() == Qt::Key_Escape)
        return !(key->modifiers() & Qt::ShiftModifier) && listening() && _chart.closeIntraday && _chart.closeIntraday();
    const std::optional<VlHotkey> hotkey = hotkeyFor(key->key());
    if (!hotkey || !listening() || spacePressesFocus(*key)) return false;
    run(*hotkey);
    // A game key is taken whether or not the moment allows it, so it never falls through to a
    // focused button (Space would press it).
    return true;
}

bool TrainingShortcuts::run(VlHotkey hotkey) {
    const GameMoment m = _commands.moment();
    // "A" pauses autoplay even while a step is on its way: autoplay keeps the game busy for much of
    // every tick, and a pause refused then would leave it running under the trainee's hand. A pause
    // sends nothing, so it cannot queue an action; starting is refused while busy or finished.
    if (hotkey == VlHotkey::autoPlay) return _commands.toggleAutoplay();
    if (m.locked()) return false;
    switch (hotkey) {
    case VlHotkey::advance: return _commands.step(1);
    case VlHotkey::advance5: return _commands.step(5);
    case VlHotkey::buy: return _commands.buy();
    case VlHotkey::sell: return _commands.closeByKey();
    case VlHotkey::shortSell: return _commands.shortSell();
    case VlHotkey::pct25: _commands.setOrderPct(0.25); return true;
    case VlHotkey::pct50: _commands.setOrderPct(0.5); return true;
    case VlHotkey::pct75: _commands.setOrderPct(0.75); return true;
    case VlHotkey::pct100: _commands.setOrderPct(1.0); return true;
    case VlHotkey::intraday: {
        VlChartController* chart = _chart.controller ? _chart.controller() : nullptr;
        const std::optional<int> row = chart ? chart->drillRow() : std::nullopt;
        if (!row || !chart->hasIntradayAt(*row)) return false;
        if (_chart.openIntraday) _chart.openIntraday(*row);
        return true;
    }
    case VlHotkey::barPrev: return moveSelection(-1);
    case VlHotkey::barNext: return moveSelection(1);
    case VlHotkey::autoPlay: break;
    }
    return false;
}

bool TrainingShortcuts::moveSelection(int delta) {
    VlChartController* chart = _chart.controller ? _chart.controller() : nullptr;
    if (!chart || chart->revealedRows() == 0) return false;
    const int last = chart->revealedRows() - 1;
    const int from = chart->drillRow().value_or(last);
    chart->selectBar(std::clamp(from + delta, 0, last));
    return true;
}

}  // namespace vl
