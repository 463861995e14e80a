#pragma once
// Small views the learning pages share: text, pills, progress marks and bars, tappable rows, the
// page's app bar and the way an asynchronous value becomes the page body.

#include "core/network/api_exception.h"
#include "core/state/async_value.h"
#include "design/controls/vl_tap_box.h"
#include "design/controls/vl_text_label.h"
#include "design/feedback/vl_async_value_view.h"
#include "features/learn/model/learn_progress.h"
#include "features/learn/ui/learn_style.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFont>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;
class QScrollArea;

namespace vl {

class VlPageHeader;

// Server or page text at a font in a palette colour; plain text, wrapping.
VlTextLabel* learnText(const QString& text, const QFont& font, VlColorRole color, const QString& key = {});
VlTextLabel* learnText(const QString& text, const VlParagraphStyle& paragraph, VlColorRole color, const QString& key = {});
// A column or row without margins, `spacing` apart.
QVBoxLayout* learnColumn(QWidget* owner, int spacing = 0);
QHBoxLayout* learnRow(QWidget* owner, int spacing = 0);
// A fixed gap in a box layout.
void learnGap(QBoxLayout* layout, int size);
// A wrapping row of `children`, each centred in its line's height unless `centred` is false.
QWidget* learnWrap(const QList<QWidget*>& children, int spacing, int runSpacing, bool centred = true);

// An outlined pill with a short text, emphasised in the text colour, else muted.
class LearnPill : public QWidget {
    Q_OBJECT
public:
    LearnPill(const QString& text, bool emphasised, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    bool _emphasised;
};

// "读完", "测验 <best>/<total>" and "练过", each done or not.
class LearnProgressMarks : public QWidget {
    Q_OBJECT
public:
    LearnProgressMarks(const LearnProgress& progress, bool withQuiz, bool withPractice, QWidget* parent = nullptr);
};

// A thin rounded bar whose fill grows to its fraction with an ease-out curve.
class LearnProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit LearnProgressBar(const QString& fillKey, QWidget* parent = nullptr);
    void setFraction(qreal fraction);
    qreal fraction() const { return _target; }
    qreal shown() const { return _shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation _animation;
    qreal _shown = 0;
    qreal _target = 0;
};

// A row that takes taps over its whole area (when given an action), with a hover wash.
class LearnTapRow : public VlTapBox {
    Q_OBJECT
public:
    explicit LearnTapRow(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A 1 px line in the border colour, centred in a strip `height` tall.
class LearnDivider : public QWidget {
    Q_OBJECT
public:
    explicit LearnDivider(int height, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rounded box with its border inside `box`, filled when `fill` is valid.
void learnPaintBox(QPainter& painter, const QRectF& box, qreal radius, const QColor& fill, const QColor& border);

// The page's title bar: an optional back button and a one-line title.
class LearnAppBar : public QWidget {
    Q_OBJECT
public:
    LearnAppBar(const QString& title, const std::optional<QString>& backFallback, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const;
    // A title too long for its room is drawn smaller rather than cut.
    void shrinkTitleToFit();

private:
    VlPageHeader* _header;
};

// Data wins (also while reloading); a 404 goes to `notFound` when given; otherwise the shared view.
template <class T>
void learnShowAsync(VlAsyncView* view, const AsyncValue<T>& value,
                    std::function<QWidget*(const T&, QWidget* existing)> data,
                    std::function<QWidget*(const QString& message)> notFound = nullptr) {
    if (!value.hasValue() && value.hasError() && notFound) {
        try {
            std::rethrow_exception(value.error());
        } catch (const ApiException& e) {
            if (e.statusCode() == 404) {
                const QString message = e.message();
                view->setDataBuilder([notFound, message](QWidget*) { return notFound(message); });
                view->setState(VlAsyncState::data());
                return;
            }
        } catch (...) {
        }
    }
    vlShowAsync(view, value, std::move(data));
}

// Takes a view off screen and out of the widget tree at once, and deletes it later: it may be the
// sender of the signal being handled.
void learnDiscard(QWidget* view);

// A see-through vertical scroll area over `content` that sizes it by its height for the width, so
// wrapping text gets the room it needs.
QScrollArea* learnScrollArea(QWidget* content);

// Opens an address in the browser; the answer is not needed.
void learnOpenExternal(const QString& url);

}  // namespace vl
