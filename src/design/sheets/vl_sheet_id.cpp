/*
 * Gives sheets their text names and marks open overlays with their id. One table, indexed by the
 * enum's value, supplies both the names and the list of ids. Opening a sheet stores its id as a
 * dynamic property on the route, and vlSheetIdOf reads it back from there.
 */
#include "design/sheets/vl_sheet_id.h"

#include "design/sheets/vl_sheet.h"

#include <QVariant>
#include <QWidget>
#include <array>

namespace vl {
namespace {

struct Row {
    VlSheetId id;
    const char* name;
};

// One row per name, in the names' order: the check below holds the table to the enum.
constexpr std::array<Row, kVlSheetCount> kRows{{
    {VlSheetId::signIn, "sign-in"},
    {VlSheetId::updateOffer, "update-offer"},
    {VlSheetId::desktopUpdate, "desktop-update"},
    {VlSheetId::community, "community"},
    {VlSheetId::tier, "tier"},
    {VlSheetId::leaderboard, "leaderboard"},
    {VlSheetId::achievements, "achievements"},
    {VlSheetId::customTrain, "custom-train"},
    {VlSheetId::recordConfirm, "record-confirm"},
    {VlSheetId::savedRunDelete, "saved-run-delete"},
    {VlSheetId::strategyEditor, "strategy-editor"},
    {VlSheetId::strategyDetails, "strategy-details"},
    {VlSheetId::strategyArchive, "strategy-archive"},
    {VlSheetId::strategyPicker, "strategy-picker"},
    {VlSheetId::settleConfirm, "settle-confirm"},
    {VlSheetId::bracket, "bracket"},
    {VlSheetId::chartSettings, "chart-settings"},
    {VlSheetId::glossary, "glossary"},
    {VlSheetId::patternFacts, "pattern-facts"},
    {VlSheetId::hotkeys, "hotkeys"},
    {VlSheetId::reveal, "reveal"},
    {VlSheetId::reviewSheet, "review"},
}};

// Row i must hold the id of value i, since vlSheetName indexes by the id. A row left out at the
// end is zero-initialised, so its null name fails the check too.
constexpr bool eachNameHasItsRow() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].id != VlSheetId(i) || kRows[i].name == nullptr) return false;
    return true;
}
static_assert(eachNameHasItsRow(), "every sheet name has one row, in the order of the names");

constexpr const char* kSheetProperty = "vlSheetId";

}  // namespace

const QList<VlSheetId>& vlSheetIds() {
    static const QList<VlSheetId> ids = [] {
        QList<VlSheetId> list;
        for (const Row& row : kRows) list.append(row.id);
        return list;
    }();
    return ids;
}

QString vlSheetName(VlSheetId id) { return QString::fromLatin1(kRows.at(std::size_t(id)).name); }

void vlMarkSheet(QWidget* overlay, VlSheetId id) {
    if (overlay) overlay->setProperty(kSheetProperty, int(id));
}

// An overlay never marked gives an invalid property, as does a null one, which keeps "no id" apart
// from signIn, whose value is 0.
std::optional<VlSheetId> vlSheetIdOf(const QWidget* overlay) {
    const QVariant mark = overlay ? overlay->property(kSheetProperty) : QVariant();
    if (!mark.isValid()) return std::nullopt;
    return VlSheetId(mark.toInt());
}

// The mark is set once open() has returned: the builder runs before that and finds no id on the
// route yet.
VlSheetRoute* vlOpenSheet(VlSheetId id, QWidget* context, const std::function<QWidget*(VlSheetRoute*)>& builder) {
    VlSheetRoute* route = VlSheetRoute::open(context, builder);
    vlMarkSheet(route, id);
    return route;
}

}  // namespace vl
