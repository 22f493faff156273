#pragma once
// The automatic run's view of the main window: the run flag and the start
// items, the selector, the archive's picture count, the interval, and
// showing and saving through the window's own routines.

#include "browse_run.h"

namespace vork {

class TForm1;

class FormBrowseWindow final : public BrowseWindow {
public:
    explicit FormBrowseWindow(TForm1& form) : form_(form) {}

    bool browsing() const override;
    // Sets Browsing; N6 and N8 are enabled exactly when it is clear.
    void setBrowsing(bool on) override;
    std::int32_t selectorValue() const override;
    void setSelectorValue(std::int32_t value) override;
    std::int32_t imageCount() const override;
    std::int32_t interval() const override;
    // The caption is the title and no modal dialog or box is open.
    bool readyForPicture() const override;
    void showPicture(std::int32_t number) override;
    void savePicture(std::int32_t number) override;
    void reportError(std::exception_ptr error) override;

private:
    TForm1& form_;
};

}  // namespace vork
