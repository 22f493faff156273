/*
 * Holds one process-wide pointer to the window implementation in use. It starts at a do-nothing
 * object and returns there on nullptr, so currentWindowOperations can dereference it without a
 * check.
 */
#include "archive/window_operations.h"

namespace vork {
namespace {

class NoWindow final : public WindowOperations {
public:
    void setCaption(const std::string&) override {}
    void showMessage(const std::string&) override {}
    bool userBackgroundOn() const override { return false; }
    TColor backgroundColor() const override { return 0; }
};

NoWindow noWindow;
WindowOperations* installed = &noWindow;

}  // namespace

void setWindowOperations(WindowOperations* operations) {
    installed = operations ? operations : &noWindow;
}

WindowOperations& currentWindowOperations() { return *installed; }

}  // namespace vork
