// Renders every shared component in the light and the dark theme to PNG files:
//     vorlane-design-gallery [output folder]
// Run with QT_QPA_PLATFORM=offscreen; the default folder is build/design-gallery.

#include "core/network/api_exception.h"
#include "design/feedback/vl_async_view.h"
#include "design/controls/vl_button.h"
#include "design/controls/vl_card.h"
#include "design/theme/vl_fonts.h"
#include "design/theme/vl_icons.h"
#include "design/controls/vl_option_chip.h"
#include "design/layout/vl_page_frame.h"
#include "design/feedback/vl_pull_to_refresh.h"
#include "design/layout/vl_scroll_fade.h"
#include "design/sheets/vl_sheet.h"
#include "design/feedback/vl_skeleton.h"
#include "design/feedback/vl_snackbar.h"
#include "design/feedback/vl_spinner.h"
#include "design/theme/vl_styles.h"
#include "design/controls/vl_text_label.h"
#include "design/theme/vl_theme.h"
#include "render_kit.h"
#include "design/layout/vl_tile_grid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace vl;

namespace {

using render::board;
using render::Board;
using render::caption;
using render::heading;
using render::save;
using render::settle;

// ---- palette, text and icons ----

class Swatches : public QWidget {
public:
    // Eighteen roles in six columns make three rows at a pitch of 100 pixels, so 300 holds the
    // last row, which ends at 290.
    Swatches() { setMinimumHeight(300); }

protected:
    // Looks the theme up at every paint and draws each role as one cell of a fixed grid: a rounded
    // colour box with the role's name and its value written under it.
    void paintEvent(QPaintEvent*) override {
        const VlTheme& theme = VlTheme::of(this);
        const VlPalette& p = theme.palette();
        const QList<QPair<QString, QColor>> roles = {
            {"bg", p.bg},         {"surface", p.surface}, {"surface2", p.surface2}, {"border", p.border},
            {"text", p.text},     {"muted", p.muted},     {"faint", p.faint},       {"accent", p.accent},
            {"up 涨", p.up},      {"down 跌", p.down},    {"grid", p.grid},         {"shade", p.shade},
            {"onTrend", p.onTrend}, {"onAccent", p.onAccent}, {"focus", p.focus},   {"onFocus", p.onFocus},
            {"ma5", p.ma5},       {"ma20", p.ma20},
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int cols = 6, w = 148, h = 90;
        for (int i = 0; i < roles.size(); ++i) {
            // Cells are 148 by 90 with a gap of 10. Role 7 lands in column 1, row 1, so its box
            // starts at (158, 100).
            const QRectF box((i % cols) * (w + 10), (i / cols) * (h + 10), w, h);
            painter.setPen(QPen(p.border, 1));
            painter.setBrush(roles[i].second);
            // Only the top 60 of the 90 pixels are filled. The 30 left over hold the name, which
            // starts 62 below the cell's top, and the value, which starts at 77.
            painter.drawRoundedRect(box.adjusted(0, 0, 0, -30), theme.brSm(), theme.brSm());
            painter.setPen(p.text);
            painter.setFont(vlFont(12, 600));
            painter.drawText(box.adjusted(2, h - 28, 0, 0), roles[i].first);
            painter.setPen(p.muted);
            painter.setFont(vlFont(11));
            // HexArgb puts the alpha before the colour, so a translucent role can be told from an
            // opaque one with the same red, green and blue.
            painter.drawText(box.adjusted(2, h - 13, 0, 0), roles[i].second.name(QColor::HexArgb).toUpper());
        }
    }
};

void renderPalette() {
    Board b = board(1000, 760);
    const VlTheme& theme = VlTheme::of(b.window);
    b.column->addWidget(heading(QStringLiteral("调色板 “%1” · r = %2").arg(theme.palette().name).arg(theme.brSm())));
    b.column->addWidget(new Swatches());
    b.column->addWidget(heading(QStringLiteral("文字")));
    const QList<QPair<VlTextRole, QString>> roles = {
        {VlTextRole::displaySmall, "displaySmall 27/600 收益 +12.50%"},
        {VlTextRole::titleLarge, "titleLarge 22 训练记录"},
        {VlTextRole::titleMedium, "titleMedium 17/700 形态回测"},
        {VlTextRole::bodyMedium, "bodyMedium 14 这一下只是没取到，没有改动任何东西"},
        {VlTextRole::labelSmall, "labelSmall 12 muted 0.6 本周主题"},
    };
    for (const auto& [role, text] : roles) {
        const VlTextStyle style = vlTextStyle(theme.palette(), role);
        auto* label = new QLabel(text);
        label->setFont(style.font);
        // The palette is copied, changed and set back, because the label gives out its own only as
        // const. WindowText is the role a QLabel draws its text in.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, style.color);
        label->setPalette(pal);
        b.column->addWidget(label);
    }
    auto* trendRow = new QHBoxLayout();
    for (double x : {1.25, -0.8, 0.0}) {
        // Only a positive value gets a sign added; a minus comes from the number itself. The three
        // read "+1.25", "-0.80" and "0.00", which gives the trend colour a rise, a fall and a zero
        // to choose for.
        auto* label = new QLabel(QStringLiteral("%1%2").arg(x > 0 ? "+" : "").arg(x, 0, 'f', 2));
        const VlTextStyle num = vlNum(b.window, 20);
        label->setFont(num.font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, theme.trend(x));
        label->setPalette(pal);
        trendRow->addWidget(label);
    }
    trendRow->addStretch(1);
    b.column->addLayout(trendRow);
    // Takes up the spare height, so the rows above keep their own height at the top of the board.
    b.column->addStretch(1);
    save(b.window, "palette");
}

// Draws each tab icon in two states, one above the other, and then a grid of icons looked up by
// name.
void renderIcons() {
    Board b = board(900, 420);
    b.column->addWidget(heading(QStringLiteral("图标（内嵌字体）")));
    auto* tabs = new QHBoxLayout();
    // Each label comes with two code points: the first is drawn in the faint colour, the second
    // below it in the accent colour as the selected state.
    const QList<QPair<QString, QPair<char32_t, char32_t>>> tabIcons = {
        {"首页", {0xF107, 0xE318}}, {"学习", {0xF33C, 0xE559}}, {"练习", {0xF05C5, 0xF04CA}},
        {"战法", {0xF1C2, 0xE3DD}}, {"记录", {0xF102, 0xE314}}, {"画像", {0xF132, 0xE347}},
        {"下载", {0xEFF2, 0xE201}},
    };
    for (const auto& [label, points] : tabIcons) {
        auto* cell = new QVBoxLayout();
        auto* icon = new VlIconView(vlIconGlyph(points.first), 24);
        icon->setColorRole(&VlPalette::faint);
        auto* selected = new VlIconView(vlIconGlyph(points.second), 24);
        selected->setColorRole(&VlPalette::accent);
        cell->addWidget(icon, 0, Qt::AlignHCenter);
        cell->addWidget(selected, 0, Qt::AlignHCenter);
        cell->addWidget(caption(label), 0, Qt::AlignHCenter);
        tabs->addLayout(cell);
    }
    tabs->addStretch(1);
    b.column->addLayout(tabs);
    auto* grid = new QGridLayout();
    const QStringList names = {"refresh", "help_outline", "flag", "lock", "check", "close", "replay",
                               "play_arrow", "pause", "push_pin", "note_alt", "calendar_today", "content_copy",
                               "emoji_events", "leaderboard", "shield", "military_tech", "download", "update",
                               "error_outline", "chevron_right", "arrow_back", "swap_horiz", "add"};
    for (int i = 0; i < names.size(); ++i) {
        auto* cell = new QVBoxLayout();
        cell->addWidget(new VlIconView(names[i], 28), 0, Qt::AlignHCenter);
        cell->addWidget(caption(names[i]), 0, Qt::AlignHCenter);
        // Eight to a row, so the 24 names fill three rows; "pause", at index 8, starts the second.
        grid->addLayout(cell, i / 8, i % 8);
    }
    b.column->addLayout(grid);
    b.column->addStretch(1);
    save(b.window, "icons");
}

// ---- controls ----

void renderButtons() {
    Board b = board(900, 640);
    b.column->addWidget(heading(QStringLiteral("按钮")));
    // Builds a fresh set of buttons at every call, since a widget can sit in only one place. The
    // enabled and the disabled row therefore show the same variants in the same order.
    auto addRow = [&](bool enabled) {
        auto* row = new QHBoxLayout();
        auto* buy = new VlButton(VlButtonVariant::primary, QStringLiteral("买入"));
        // Buy and sell are the same primary variant and differ only in the palette role given
        // here, up for one and down for the other.
        buy->setPrimaryRole(&VlPalette::up);
        auto* sell = new VlButton(VlButtonVariant::primary, QStringLiteral("卖出"));
        sell->setPrimaryRole(&VlPalette::down);
        QList<VlButton*> buttons = {buy, sell,
                                    new VlButton(VlButtonVariant::secondary, QStringLiteral("次要")),
                                    new VlButton(VlButtonVariant::tertiary, QStringLiteral("文字按钮")),
                                    new VlButton(VlButtonVariant::tonal, QStringLiteral("重试")),
                                    new VlButton(VlButtonVariant::focus, QStringLiteral("开始训练")),
                                    new VlButton(VlButtonVariant::chip, QStringLiteral("筛选"))};
        for (VlButton* button : buttons) {
            button->setEnabled(enabled);
            row->addWidget(button);
        }
        row->addStretch(1);
        b.column->addWidget(caption(enabled ? "可用" : "不可用"));
        b.column->addLayout(row);
    };
    addRow(true);
    addRow(false);
    auto* iconRow = new QHBoxLayout();
    auto* withIcon = new VlButton(VlButtonVariant::tonal, QStringLiteral("刷新"));
    withIcon->setIconName("refresh");
    auto* tap = new VlButton(VlButtonVariant::secondary, QStringLiteral("点按区域"));
    tap->setTapTarget(true);
    iconRow->addWidget(withIcon);
    iconRow->addWidget(tap);
    iconRow->addStretch(1);
    b.column->addWidget(caption(QStringLiteral("带图标 / 点按区域")));
    b.column->addLayout(iconRow);

    b.column->addWidget(heading(QStringLiteral("选项")));
    auto* chips = new QHBoxLayout();
    // Counts the chips as the loop builds them. The test compares the value before the increment,
    // so the second chip, index 1, is the selected one.
    int i = 0;
    for (const QString& label : {QStringLiteral("全部"), QStringLiteral("日线"), QStringLiteral("周线"),
                                 QStringLiteral("只看亏损")})
        chips->addWidget(new VlOptionChip(label, i++ == 1, [] {}));
    chips->addStretch(1);
    b.column->addLayout(chips);

    b.column->addWidget(heading(QStringLiteral("卡片")));
    auto* cards = new QHBoxLayout();
    // One card per surface; the flag picks both the card's background and the title that names it.
    for (bool alt : {false, true}) {
        auto* card = new VlCard(alt);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(16, 16, 16, 16);
        auto* title = new QLabel(alt ? QStringLiteral("备用卡片 surface2") : QStringLiteral("卡片 surface"));
        title->setFont(vlFont(17, 700));
        inner->addWidget(title);
        auto* note = new QLabel(QStringLiteral("备注文字使用 faint 颜色，12 像素。"));
        const VlTextStyle noteStyle = vlNoteStyle(card);
        note->setFont(noteStyle.font);
        QPalette pal = note->palette();
        pal.setColor(QPalette::WindowText, noteStyle.color);
        note->setPalette(pal);
        inner->addWidget(note);
        cards->addWidget(card);
    }
    b.column->addLayout(cards);
    auto* readable = new QLabel();
    const VlPalette& p = VlTheme::of(b.window).palette();
    // The returned colour is used for the text and also printed as hex, so the picture shows both
    // how it reads on surface2 and what was chosen.
    const QColor pick = vlReadableColor(QColor(0xF2, 0xC9, 0x4C), p.surface2);
    readable->setText(QStringLiteral("可读颜色：#F2C94C 在 surface2 上 → %1").arg(pick.name()));
    readable->setFont(vlFont(14, 600));
    // A plain label leaves its background to the parent. Without this the Window colour set below
    // would not be painted, and the text would stand on the page colour instead of surface2.
    readable->setAutoFillBackground(true);
    QPalette rp = readable->palette();
    rp.setColor(QPalette::WindowText, pick);
    rp.setColor(QPalette::Window, p.surface2);
    readable->setPalette(rp);
    b.column->addWidget(readable);
    b.column->addStretch(1);
    save(b.window, "buttons");
}

void renderSkeleton() {
    Board b = board(560, 520);
    // The skeleton column brings its own margins of 16, so the board's 24 are dropped to keep the
    // two from adding up.
    b.column->setContentsMargins(0, 0, 0, 0);
    auto* column = new VlSkeletonColumn(
        {new VlSkeletonBlock(48, 4), new VlSkeletonCard({0.4, 0.9, 0.7}), new VlSkeletonCard({0.6, 0.3}, 100),
         new VlSkeletonLine(0.5), new VlSkeletonBar()},
        QMargins(16, 16, 16, 16));
    b.column->addWidget(column);
    save(b.window, "skeleton", 760);  // mid-sweep
}

// Makes one async view in a fixed state. A null `error` means loading, and `reloading` then has no
// effect; otherwise the view shows the failure, with `reloading` passed along. The retry callback
// does nothing, because only the picture matters.
QWidget* asyncView(std::exception_ptr error, const QString& label, bool reloading) {
    auto* view = new VlAsyncView();
    view->setLabel(label);
    view->setOnRetry([] {});
    view->setState(error ? VlAsyncState::failed(error, reloading) : VlAsyncState::loading());
    view->setMinimumHeight(error ? 220 : 120);
    return view;
}

void renderAsync() {
    Board b = board(640, 900);
    // The four views need at least 120 + 3 × 220 = 780 pixels and the margins 48, which leaves 72
    // of the 900 for the captions. The usual spacing of 12 over seven gaps would take 84 by
    // itself.
    b.column->setSpacing(0);
    b.column->addWidget(caption(QStringLiteral("加载中（转圈）")));
    b.column->addWidget(asyncView(nullptr, {}, false));
    b.column->addWidget(caption(QStringLiteral("网络失败，带标签")));
    b.column->addWidget(asyncView(std::make_exception_ptr(ApiException(QStringLiteral("连接超时"))),
                                  QStringLiteral("训练记录"), false));
    b.column->addWidget(caption(QStringLiteral("401：去登录")));
    // Still an ApiException, but with the status 401 and no label, to bring up the sign-in case
    // rather than the plain network failure above.
    b.column->addWidget(asyncView(std::make_exception_ptr(ApiException(QStringLiteral("请先登录"), 401)), {}, false));
    b.column->addWidget(caption(QStringLiteral("未知错误，重试中")));
    // A runtime_error is not an ApiException, so this one stands for the unknown errors; it is
    // also the only view here with `reloading` set.
    b.column->addWidget(asyncView(std::make_exception_ptr(std::runtime_error("x")), QStringLiteral("这份报告"), true));
    save(b.window, "async-view", 300);
}

// Returns a title and `count` numbered lines in a widget without a parent; the caller has to place
// it. The count sets how tall a sheet's body gets.
QWidget* longText(int count) {
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("图表设置"));
    title->setFont(vlFont(17, 700));
    layout->addWidget(title);
    for (int i = 1; i <= count; ++i) {
        auto* line = new VlTextLabel(QStringLiteral("第 %1 项：均线周期、成交量、副图指标，滚动到底部时渐隐消失。").arg(i),
                                     vlFont(14), &VlPalette::text);
        layout->addWidget(line);
    }
    return body;
}

QWidget* footer(VlSheetRoute* route) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch comes before the buttons and so pushes them to the right edge.
    layout->addStretch(1);
    auto* cancel = new VlButton(VlButtonVariant::tertiary, QStringLiteral("取消"));
    // The route is the receiver, so Qt drops the connection by itself if the route is destroyed
    // before the button.
    QObject::connect(cancel, &QPushButton::clicked, route, &VlSheetRoute::dismiss);
    auto* ok = new VlButton(VlButtonVariant::focus, QStringLiteral("保存"));
    layout->addWidget(cancel);
    layout->addWidget(ok);
    return row;
}

// With `buttonsInBody` the buttons close the body instead of sitting in the footer.
void renderSheet(int width, int lines, const QString& name, bool buttonsInBody = false) {
    Board b = board(width, 760);
    b.column->addWidget(heading(QStringLiteral("页面内容")));
    b.column->addWidget(new VlSkeletonCard({0.5, 0.8, 0.6}));
    b.column->addStretch(1);
    // The window is shown and laid out before the sheet opens, so the sheet meets a visible page
    // at its final size. The show() inside save() then changes nothing.
    b.window->show();
    settle(20);
    // The builder copies both values, so it does not depend on this function's locals whenever it
    // runs. It is handed the route because the cancel button has to dismiss it.
    VlSheetRoute::open(b.window, [lines, buttonsInBody](VlSheetRoute* route) {
        QWidget* body = longText(lines);
        if (!buttonsInBody) return new VlSheet(body, footer(route), 0.86);
        // Here the button row becomes the last item of the body's own layout, and the sheet gets a
        // null footer.
        body->layout()->addWidget(footer(route));
        return new VlSheet(body, nullptr, 0.86);
    });
    save(b.window, name);
}

void renderSnackAndRefresh() {
    Board b = board(640, 520);
    auto* list = new QScrollArea();
    list->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width; otherwise the scroll area would keep it at its
    // own size.
    list->setWidgetResizable(true);
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < 12; ++i) layout->addWidget(new VlSkeletonCard({0.3, 0.7}));
    list->setWidget(content);
    // The explicit return type and the co_return make this lambda a coroutine. It finishes without
    // waiting for anything and captures nothing, so no captured state has to outlive the call.
    auto* refresh = new VlPullToRefresh(list, []() -> QCoro::Task<void> { co_return; });
    // A plain container around the refresh widget; despite its name it adds no fading.
    auto* fade = new QWidget();
    auto* fadeLayout = new QVBoxLayout(fade);
    fadeLayout->setContentsMargins(0, 0, 0, 0);
    fadeLayout->addWidget(refresh);
    b.column->addWidget(heading(QStringLiteral("下拉刷新 · 提示条")));
    b.column->addWidget(fade);
    b.window->show();
    settle(20);
    // One wheel notch upward, 120 in Qt's eighths of a degree, on a list already at its top. It
    // cannot scroll further, so the notch acts as a pull. The list must be shown and laid out
    // first for the global position to be right.
    QWheelEvent wheel(QPointF(100, 100), list->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    // Ten seconds is far longer than the short settling in save(), so the message is still up when
    // the window is grabbed.
    VlSnackbarHost::of(b.window)->show({.message = QStringLiteral("已保存到回测报告"), .durationMs = 10000,
                                        .actionLabel = QStringLiteral("查看"), .onAction = {}, .key = {}});
    save(b.window, "snackbar-refresh");
}

void renderLayout() {
    Board b = board(1000, 560);
    // The frame needs the full 1000 pixels to show its limit of 960 with 20 left on either side.
    // With the usual margins of 24 it would get 952 and never reach the limit.
    b.column->setContentsMargins(0, 16, 0, 16);
    QList<QWidget*> tiles;
    // Five tiles do not divide by three columns, so the last row is left short; every second tile
    // uses the alternative card.
    for (int i = 0; i < 5; ++i) {
        auto* tile = new VlCard(i % 2 == 1);
        tile->setMinimumHeight(80);
        auto* inner = new QVBoxLayout(tile);
        inner->setContentsMargins(16, 16, 16, 16);
        inner->addWidget(new QLabel(QStringLiteral("磁贴 %1").arg(i + 1)));
        tiles << tile;
    }
    auto* content = new QWidget();
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(heading(QStringLiteral("页面框架（最大 960，居中）· 磁贴网格 300–460 × 3")));
    inner->addWidget(new VlTileGrid(tiles, 300, 460, 3, 8));
    auto* scroll = new QScrollArea();
    scroll->setWidgetResizable(true);
    // The trailing underscore is there because `long` is a keyword.
    auto* long_ = new QWidget();
    auto* longLayout = new QVBoxLayout(long_);
    for (int i = 0; i < 20; ++i) longLayout->addWidget(new QLabel(QStringLiteral("可滚动内容第 %1 行").arg(i + 1)));
    scroll->setWidget(long_);
    // The only item with a stretch factor, so spare height goes to the scroll area and not to the
    // heading or the tiles.
    inner->addWidget(new VlScrollFade(scroll), 1);
    b.column->addWidget(new VlPageFrame(content, 960, Qt::AlignTop | Qt::AlignHCenter));
    save(b.window, "layout");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Must be set before the first save(), which builds its path from it; outDir() returns a
    // reference to the one shared string.
    render::outDir() = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VL_GALLERY_OUT_DIR);
    QDir().mkpath(render::outDir());
    for (VlBrightness brightness : {VlBrightness::light, VlBrightness::dark}) {
        // The theme is switched before anything is built, because several pieces copy colours into
        // their palettes while being built. save() also reads the brightness for the file's
        // suffix, so the ten pictures of the dark pass do not overwrite those of the light one.
        VlThemeController::instance().setBrightness(brightness);
        VlThemeController::instance().apply();
        renderPalette();
        renderIcons();
        renderButtons();
        renderSkeleton();
        renderAsync();
        // The three sheets share one function and differ in board width, number of lines and where
        // the buttons go. Each needs its own name, or a later picture would replace an earlier
        // one.
        renderSheet(900, 8, "sheet-dialog");
        renderSheet(520, 30, "sheet-bottom");
        renderSheet(900, 3, "sheet-body-buttons", true);
        renderSnackAndRefresh();
        renderLayout();
    }
    return 0;
}
