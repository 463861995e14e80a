#pragma once
// Turns an asynchronous value into what the user sees: the page's data view, its skeleton or a
// spinner while nothing has arrived, or one uniform error card with the failure code, the message,
// a reassurance note and a retry (or "去登录" when the failure needs sign-in).

#include "design/controls/vl_card.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QPushButton;
class QVBoxLayout;

namespace vl {

// What the view shows: data wins (also while it refreshes, and with a failed refresh's error
// said beside it), then an error, then loading.
struct VlAsyncState {
    bool hasData = false;
    std::exception_ptr error;  // with data: the refresh that failed
    bool isReloading = false;  // a reload is running (kept data or error stays shown)

    static VlAsyncState loading() { return {}; }
    static VlAsyncState data(bool reloading = false) { return {true, nullptr, reloading}; }
    static VlAsyncState failed(std::exception_ptr error, bool reloading = false) { return {false, error, reloading}; }
    // Data kept over a refresh that failed.
    static VlAsyncState stale(std::exception_ptr error, bool reloading = false) { return {true, error, reloading}; }
};

// The button that helps after a failure: "去登录" when it needs sign-in (emits `login` on
// `owner`'s behalf), otherwise "重试" ("重试中…" while reloading) running `onRetry`.
QPushButton* vlAsyncActionButton(const std::exception_ptr& error, const std::function<void()>& onRetry, bool reloading,
                                 const QString& loginKey, const QString& retryKey, std::function<void()> login);

// Said above data kept over a refresh that failed: what was not fetched again, that what shows
// is from before, and the same one button as the error card.
class VlAsyncStaleNote : public VlCard {
    Q_OBJECT
public:
    VlAsyncStaleNote(std::exception_ptr error, std::function<void()> onRetry, bool reloading, const QString& label,
                     QWidget* parent = nullptr);

signals:
    void loginRequested();
};

// The error card: code line, text, note and one tonal button.
class VlAsyncErrorCard : public VlCard {
    Q_OBJECT
public:
    VlAsyncErrorCard(std::exception_ptr error, std::function<void()> onRetry, bool reloading,
                     const QString& label, const std::optional<QString>& note, QWidget* parent = nullptr);

signals:
    void loginRequested();
};

class VlAsyncView : public QWidget {
    Q_OBJECT
public:
    enum class Shown { nothing, data, error, loading };

    // Builds the data view; receives the view built last time (or nullptr) and may return it
    // updated rather than build a new one.
    using DataBuilder = std::function<QWidget*(QWidget* existing)>;

    explicit VlAsyncView(QWidget* parent = nullptr);

    void setLabel(const QString& label) { _label = label; }
    void setNote(const QString& note) { _note = note; }
    void setOnRetry(std::function<void()> onRetry) { _onRetry = std::move(onRetry); }
    // The page's skeleton; without one a spinner shows.
    void setLoadingBuilder(std::function<QWidget*()> loading) { _loading = std::move(loading); }
    // Loading and error states sit in a list that scrolls, so an enclosing pull-to-refresh works.
    void setScrollable(bool scrollable) { _scrollable = scrollable; }
    // A page whose data view pulls to refresh on its own: the list of the loading and error states
    // pulls to the same refresh.
    void setOnPull(std::function<QCoro::Task<void>()> onPull) { _onPull = std::move(onPull); }
    void setDataBuilder(DataBuilder data) { _data = std::move(data); }

    // Shows the state; call on every change of the value.
    void setState(const VlAsyncState& state);

    Shown shown() const { return _shown; }
    QWidget* current() const { return _current; }
    // The note over kept data when its refresh failed; none otherwise.
    QWidget* staleNote() const { return _staleNote; }

    // Where "去登录" goes: set once by the shell (the login page, replacing the location).
    static void setLoginHandler(std::function<void(QWidget* from)> handler);

signals:
    void loginRequested();

private:
    // A theme change builds the data view anew, so every widget in it takes the new theme's
    // colours, also those it read once when it was built.
    void rebuildData();
    QWidget* build(QWidget* existing);
    void replace(QWidget* view, Shown shown);
    void showStaleNote(const VlAsyncState& state);
    void requestLogin();
    QWidget* wrap(QWidget* view, int padding, bool spacer);

    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
    QPointer<QWidget> _dataView;
    QPointer<QWidget> _staleNote;
    Shown _shown = Shown::nothing;
    QString _label;
    std::optional<QString> _note;
    std::function<void()> _onRetry;
    std::function<QWidget*()> _loading;
    DataBuilder _data;
    int _generation = 0;  // counts the states shown, so a build can tell a newer one came
    bool _scrollable = false;
    std::function<QCoro::Task<void>()> _onPull;
};

}  // namespace vl
