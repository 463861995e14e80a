#pragma once
// One short sentence about a finished game, stored on the server and, once stored, offered as the
// focus shown above the order buttons in the next games. A guest sees a sign-in notice instead.

#include "core/async/task_slot.h"
#include "core/state/provider_container.h"
#include "features/training/model/catalogue.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

namespace vl {

class VlButton;
class VlTextLabel;
class ReviewBox;
struct IdentityStep;

class NoteField : public QWidget {
public:
    NoteField(const QString& sessionId, const std::optional<QString>& note, int noteMax, bool focus, QWidget* parent = nullptr);

    // New inputs from the parent: a changed session or note resets the text and forgets the last
    // answer (an answer still on its way for the earlier session is dropped); `focus` turning true
    // takes the keyboard focus.
    void setInputs(const QString& sessionId, const std::optional<QString>& note, int noteMax, bool focus);
    void save();

    QLineEdit* editor() const { return _edit; }

private:
    void followIdentity(const IdentityStep& step);
    void showIdentity(bool signedIn);
    void forgetSaved();
    QWidget* buildEditor();
    void refresh();
    void clipToMax();
    void setEditorText(const QString& text);
    QCoro::Task<void> run(QString sessionId, QString text);

    QString _sessionId;
    std::optional<QString> _note;
    int _noteMax;
    bool _focus;
    std::optional<QString> _saved;
    std::optional<QString> _error;
    std::optional<QString> _savedTold;  // what a save whose answer was lost found stored
    QString _savedBy;  // the account `_saved` was saved under
    bool _busy = false;
    QString _shown;  // the editor's text before the edit under way (an edit may not leave it longer than the maximum)
    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
    QLineEdit* _edit = nullptr;
    VlButton* _saveButton = nullptr;
    VlTextLabel* _status = nullptr;  // "记下了" / "已清掉"
    VlTextLabel* _failure = nullptr;
    QPointer<QWidget> _pin;
    Subscription _authWatch;
    TaskSlot _saving;
};

// Pins this session's note as the focus, or clears the focus when it is pinned.
class NotePinRow : public QWidget {
public:
    explicit NotePinRow(const QString& sessionId, QWidget* parent = nullptr);

private:
    void show();
    QCoro::Task<void> run(bool pin);

    QString _sessionId;
    bool _pinned = false;
    bool _busy = false;
    std::optional<QString> _error;
    QVBoxLayout* _layout;
    QPointer<QWidget> _current;
    Subscription _focusWatch;
    TaskSlot _running;
};

}  // namespace vl
