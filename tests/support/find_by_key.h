#pragma once
// Finds a widget by its key (objectName) below `root` and fails the test with a clear message.

#include <QObject>
#include <QString>
#include <QWidget>
#include <QtTest>

namespace vl::test {

template <class T = QWidget>
T* findByKey(QObject* root, const QString& key) {
    T* found = root ? root->findChild<T*>(key) : nullptr;
    if (!found) {
        const QString message = QStringLiteral("no %1 with key \"%2\" below %3")
                                    .arg(QLatin1String(T::staticMetaObject.className()), key,
                                         root ? root->objectName() : QStringLiteral("(null)"));
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    }
    return found;
}

// True when some widget with the key below `root` is shown: a page may keep hidden ones.
inline bool shownByKey(QWidget* root, const QString& key) {
    for (QWidget* w : root->findChildren<QWidget*>(key))
        if (w->isVisible()) return true;
    return false;
}

}  // namespace vl::test
