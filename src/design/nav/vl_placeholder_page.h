#pragma once
// A page that is not built yet: its title and the arguments the router gave it, so every route can
// be reached and checked.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

namespace vl {

class VlPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    using Args = QList<QPair<QString, QString>>;

    // `pattern` is the page's route pattern ("/learn/:key"); its title heads the page.
    VlPlaceholderPage(const QString& pattern, const Args& args, QWidget* parent = nullptr);

    const Args& args() const { return _args; }

private:
    Args _args;
};

// The text of an optional argument as the placeholder lists it.
QString vlArgText(const std::optional<QString>& value);

}  // namespace vl
