#include "viewer/anchor_layout.h"

#include <QWidget>
#include <QWidgetItem>

namespace vork {
namespace {

// One axis: the start and length of a span anchored at its low and/or high
// edge, when the area has grown by growth.
std::pair<int, int> anchoredSpan(int start, int length, int growth, bool low, bool high) {
    if (low && high) return {start, length + growth};
    if (high) return {start + growth, length};
    return {start, length};
}

}  // namespace

AnchorLayout::AnchorLayout(QSize designedSize, QWidget* parent)
    : QLayout(parent), designedSize_(designedSize) {
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout() {
    for (const Entry& entry : entries_) delete entry.item;
}

void AnchorLayout::addAnchored(QWidget* widget, QRect designed, int anchors, Sizing sizing,
                               int rightLimit) {
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), designed, anchors, sizing, rightLimit});
    invalidate();
}

// Widgets come in through addAnchored only; an item without a designed
// place stays where it was put.
void AnchorLayout::addItem(QLayoutItem* item) {
    entries_.append({item, item->geometry(), Left | Top, Sizing::Designed, kNoLimit});
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    return entries_.takeAt(index).item;
}

int AnchorLayout::count() const { return static_cast<int>(entries_.size()); }

QSize AnchorLayout::sizeHint() const { return designedSize_; }

// The window may be made as small as the user likes, as the designed one.
QSize AnchorLayout::minimumSize() const { return {0, 0}; }

void AnchorLayout::setGeometry(const QRect& area) {
    QLayout::setGeometry(area);
    // Straight onto the widget: a widget item would hold it to its size policy.
    for (const Entry& entry : entries_) {
        const QRect place = placed(entry, area);
        if (QWidget* widget = entry.item->widget()) {
            widget->setGeometry(place);
        } else {
            entry.item->setGeometry(place);
        }
    }
}

QRect AnchorLayout::placed(const Entry& entry, const QRect& area) const {
    QRect designed = entry.designed;
    if (entry.sizing == Sizing::ToContents) {
        designed.setSize(entry.item->sizeHint());
        if (designed.x() + designed.width() > entry.rightLimit) {
            designed.moveRight(entry.rightLimit - 1);
        }
    }
    const auto [x, width] =
        anchoredSpan(designed.x(), designed.width(), area.width() - designedSize_.width(),
                     entry.anchors & Left, entry.anchors & Right);
    const auto [y, height] =
        anchoredSpan(designed.y(), designed.height(), area.height() - designedSize_.height(),
                     entry.anchors & Top, entry.anchors & Bottom);
    return QRect(area.x() + x, area.y() + y, width, height);
}

}  // namespace vork
