#pragma once
// Lays widgets out as the window was designed: each has a geometry for the
// designed size of the area, and each anchored edge keeps its distance to the
// same edge of the area when the area is resized. A widget sized to its
// contents keeps its anchored position and takes its size hint.

#include <QLayout>
#include <QList>
#include <QRect>

namespace vork {

class AnchorLayout final : public QLayout {
public:
    enum Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    enum class Sizing { Designed, ToContents };

    AnchorLayout(QSize designedSize, QWidget* parent);
    ~AnchorLayout() override;

    void addAnchored(QWidget* widget, QRect designed, int anchors,
                     Sizing sizing = Sizing::Designed);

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
    };

    QRect placed(const Entry& entry, const QRect& area) const;

    QSize designedSize_;
    QList<Entry> entries_;
};

}  // namespace vork
