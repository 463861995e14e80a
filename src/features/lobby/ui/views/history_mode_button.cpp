#include "features/lobby/ui/views/history_mode_button.h"

#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/layout/vl_layout.h"
#include "design/theme/vl_icons.h"
#include "features/lobby/ui/lobby_style.h"

#include <QHBoxLayout>
#include <QMenu>

namespace vl {

// The text and the arrow are laid side by side, each centred on the row: the platform's menu
// button drew its arrow in the bottom corner, below the text's line.
QWidget* historyModeButton(const QString& face, const HistoryModes& modes, std::function<void(std::optional<QString>)> choose) {
    const LobbyStyle& st = vlStyle<LobbyStyle>();
    auto* menu = new QMenu;
    menu->setObjectName(QStringLiteral("history-mode-menu"));
    auto* button = new VlTapBox([menu] {
        const QWidget* anchor = menu->parentWidget();
        menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    });
    menu->setParent(button, menu->windowFlags());
    button->setObjectName(QStringLiteral("history-mode"));
    button->setToolTip(QStringLiteral("按品类筛选"));
    button->setAccessibleName(face);
    auto* row = new QHBoxLayout(button);
    // Taller on a narrow window, where it is pressed with a finger.
    const auto pad = [row](const VlLayout& layout) {
        const LobbyStyle& s = vlStyle<LobbyStyle>();
        const int vertical = layout.narrow ? s.modeButtonPadNarrow : s.s4;
        row->setContentsMargins(s.s8, vertical, s.s8, vertical);
    };
    pad(VlLayout::of(button));
    VlLayout::watch(button, pad);
    row->setSpacing(0);
    row->addWidget(new VlTextLabel(face, st.small, &VlPalette::muted), 0, Qt::AlignVCenter);
    auto* arrow = new VlIconView(QStringLiteral("arrow_drop_down"), st.iconMedium);
    arrow->setColorRole(&VlPalette::muted);
    row->addWidget(arrow, 0, Qt::AlignVCenter);

    QAction* all = menu->addAction(QStringLiteral("品类：全部"));
    all->setObjectName(QStringLiteral("history-mode-all"));
    QObject::connect(all, &QAction::triggered, button, [choose] { choose(std::nullopt); });
    for (const auto& [key, label] : modes) {
        QAction* action = menu->addAction(QString(label).replace(u'&', QStringLiteral("&&")));  // server text: no mnemonics
        action->setObjectName(QStringLiteral("history-mode-") + key);
        const QString chosen = key;
        QObject::connect(action, &QAction::triggered, button, [choose, chosen] { choose(chosen); });
    }
    return button;
}

}  // namespace vl
