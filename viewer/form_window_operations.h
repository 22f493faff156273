#pragma once
// The four window operations the export uses, done on the main window: the
// caption, the message box, and the user background of the "背景色" menu.

#include "window_operations.h"

namespace vork {

class TForm1;

class FormWindowOperations final : public WindowOperations {
public:
    explicit FormWindowOperations(TForm1& form) : form_(form) {}

    void setCaption(const std::string& text) override;
    void showMessage(const std::string& text) override;
    // Whether "ユーザー指定" (N4) carries its check mark.
    bool userBackgroundOn() const override;
    std::uint32_t backgroundColor() const override;

private:
    TForm1& form_;
};

}  // namespace vork
