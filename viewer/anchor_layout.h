#pragma once
// Lays widgets out as the window was designed: each has a geometry for the
// designed size of the area, and each anchored edge keeps its distance to the
// same edge of the area when the area is resized. A widget sized to its
// contents keeps its anchored position and takes its size hint; given a right
// limit, it grows to the right up to the limit and then to the left.

#include <QLayout>
#include <QList>
#include <QRect>

#include <limits>

namespace vork {

class AnchorLayout final : public QLayout {
public:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    enum class Sizing { Designed, ToContents };

    AnchorLayout(QSize designedSize, QWidget* parent);
    ~AnchorLayout() override;

    static constexpr int kNoLimit = std::numeric_limits<int>::max();

    // rightLimit is an x in the designed area; it follows the right edge
    // where the widget is anchored there.
    void addAnchored(QWidget* widget, QRect designed, int anchors, Sizing sizing = Sizing::Designed,
                     int rightLimit = kNoLimit);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& area) override;

private:
    struct Entry {
        QLayoutItem* item;
        QRect designed;
        int anchors;
        Sizing sizing;
        int rightLimit;
    };

    QRect placed(const Entry& entry, const QRect& area) const;

    QSize designedSize_;
    QList<Entry> entries_;
};

}  // namespace vork
