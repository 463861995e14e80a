#pragma once
// A page placed the way the shell places it: made and added once its window is shown at its
// size, so that what the page measures on its first show is the room it stands in.

#include <QSize>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace vl::test {

// Shows `window` at `size` with a bare column, then makes a `Page` in it; null when the window
// never showed.
template <class Page>
Page* placeInShownWindow(QWidget& window, QSize size) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return nullptr;
    auto* page = new Page;
    column->addWidget(page);
    return page;
}

}  // namespace vl::test
