/*
 * Gives the menu bar a proxy style that paints a selected item as a pressed one and passes all
 * other drawing on unchanged.
 */
#include "viewer/menu_bar_style.h"

#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace vork {
namespace {

class SelectedItemStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item != nullptr && (item->state & State_Selected)) {
            // The caller's option is const, so the extra state goes on a copy.
            QStyleOptionMenuItem selected(*item);
            selected.state |= State_Sunken;
            QProxyStyle::drawControl(element, &selected, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

}  // namespace

void showKeyboardSelection(QMenuBar& menuBar) {
    auto* style = new SelectedItemStyle;
    // setStyle does not take ownership; as a child, the style is deleted with the menu bar.
    style->setParent(&menuBar);
    menuBar.setStyle(style);
}

}  // namespace vork
