// What the Qt Quick benchmarks share: the event loop as the program runs it
// after each change, and a census of the items a change made or dropped.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QQuickItem>

#include <algorithm>

namespace orvane::bench {

// What the event loop does after each change, deferred deletions included.
inline void runEventLoopOnce() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline int countItems(const QQuickItem& item) {
    int count = 1;
    for (const QQuickItem* child : item.childItems()) count += countItems(*child);
    return count;
}

// Items made since the census began show as growth of the tree, items
// dropped as items of the start that went. The items may outlive the census:
// its watch on them ends with it.
class ItemCensus {
public:
    explicit ItemCensus(QQuickItem& root) : root_(root), before_(countItems(root)) { watch(root); }
    ItemCensus(const ItemCensus&) = delete;
    ItemCensus& operator=(const ItemCensus&) = delete;

    int treeGrowth() const { return countItems(root_) - before_; }
    int startItemsGone() const { return destroyed_; }
    int itemsCreatedOrDropped() const { return std::max(treeGrowth(), 0) + destroyed_; }

private:
    void watch(QQuickItem& item) {
        QObject::connect(&item, &QObject::destroyed, &watcher_, [this] { ++destroyed_; });
        for (QQuickItem* child : item.childItems()) watch(*child);
    }

    QObject watcher_;  // the connections' context: they go with the census
    QQuickItem& root_;
    int before_;
    int destroyed_ = 0;
};

}  // namespace orvane::bench
