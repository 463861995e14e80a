#pragma once
// The one registry of the program's sheets and dialogs: each opens under its name here, so that the
// open one can be told by name and the sweeps can open every one of them. A sheet opens through
// showVlSheet or vlOpenSheet, which take its name; a new sheet gets a name here and a row in
// vl_sheet_id.cpp, and the sweeps' openers then do not compile until they open it.

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

class QWidget;

namespace vl {

enum class VlSheetId {
    signIn,          // the sign-in dialog over a page
    updateOffer,     // a new version, with what to do about it
    desktopUpdate,   // the desktop self-update: fetch, verify, install
    community,       // the community groups
    tier,            // home: the tier badge's details
    leaderboard,     // home: the season's board
    achievements,    // home: every achievement
    customTrain,     // lobby: a game set up by hand
    recordConfirm,   // records: archive, restore or delete a game
    savedRunDelete,  // saved backtest reports: delete one
    strategyEditor,  // strategies: write or edit one
    strategyDetails, // strategies: a strategy's record in full
    strategyArchive, // strategies: archive one
    strategyPicker,  // a game under a strategy: pick it
    settleConfirm,   // a game: settle before its last bar
    bracket,         // a game: take profit and stop loss
    chartSettings,   // a game: the chart's indicators
    glossary,        // a game: the terms
    patternFacts,    // a game: the evidence of its pattern
    hotkeys,         // a game: the keys
    reveal,          // a game settled: what it was
    reviewSheet,     // a game settled: its review
};
// The last name is `reviewSheet`: the count follows it.
inline constexpr std::size_t kVlSheetCount = std::size_t(VlSheetId::reviewSheet) + 1;

// Every sheet and dialog once, in the order of their names.
const QList<VlSheetId>& vlSheetIds();
// The sheet's name in words for tests and logs, e.g. "strategy-editor".
QString vlSheetName(VlSheetId id);

// Marks `overlay` (the sheet route or the dialog over the window) as the open `id`.
void vlMarkSheet(QWidget* overlay, VlSheetId id);
// The name `overlay` opened under; none for one that opened outside the registry.
std::optional<VlSheetId> vlSheetIdOf(const QWidget* overlay);

}  // namespace vl
