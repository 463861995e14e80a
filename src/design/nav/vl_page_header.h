#pragma once
// The one header of every page: an optional back arrow, the page title and trailing actions, on
// one line and centred on it. The title has one size and weight everywhere and starts at the
// page's gutter (after the arrow when there is one), as the content under it does.
//
//     auto* header = new VlPageHeader(QStringLiteral("回测报告"), QStringLiteral("saved-runs-title"));
//     if (vlRouter().canPop()) header->addBackButton(QStringLiteral("/backtest"));
//     header->addAction(refreshButton);

#include "design/theme/vl_page_styles.h"

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QHBoxLayout;

namespace vl {

class VlBackButton;
class VlHeading;

class VlPageHeader : public QWidget {
    Q_OBJECT
public:
    VlPageHeader(const QString& title, const QString& titleKey = {}, QWidget* parent = nullptr);

    // Puts the back arrow before the title; it goes to `fallback` when there is no page to return to.
    VlBackButton* addBackButton(const QString& fallback);
    // Adds a widget after the last action at the right end, with no gap between them: a page
    // header's actions stand side by side, as each page has them.
    void addAction(QWidget* action);
    // Ends the actions where the content of `area`, the page's scrolling body under the header,
    // ends: the gutter in from its viewport, so also clear of its scroll bar while that shows.
    void alignActionsWith(QAbstractScrollArea* area);
    void setTitle(const QString& title);
    // A title too long for its room is drawn smaller until it fits, rather than cut with "…".
    void setTitleShrinksToFit();
    VlHeading* title() const { return _title; }
    VlBackButton* backButton() const { return _back; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyStyle();
    int trailingMargin(int gutter) const;
    void fitTitle();

    VlStyleRef<VlPageHeaderStyle> _st{this, [this] { applyStyle(); }};
    QHBoxLayout* _row;
    QHBoxLayout* _actions;
    VlHeading* _title;
    VlBackButton* _back = nullptr;
    QPointer<QAbstractScrollArea> _body;
    bool _titleShrinks = false;
};

}  // namespace vl
