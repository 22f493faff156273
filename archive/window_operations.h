#pragma once
// The only ways the export reaches the window. The viewer installs its own
// implementation; until then caption and message go nowhere and the user
// background is off.

#include "archive/color.h"

#include <string>

namespace vork {

class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    virtual void setCaption(const std::string& text) = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual bool userBackgroundOn() const = 0;
    virtual TColor backgroundColor() const = 0;
};

// Installs operations for the export to use; nullptr restores the silent
// default. The caller keeps ownership and keeps them alive while installed.
void setWindowOperations(WindowOperations* operations);
WindowOperations& currentWindowOperations();

}  // namespace vork
