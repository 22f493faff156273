#pragma once
// The window with the state of a fresh program (interval 0, background
// black), and the keys and typing the saving, browsing and view tests use.

#include "tests/viewer/viewer_fixture.h"

#include <string>
#include <vector>

namespace vork::testing {

class CommandTest : public ViewerTest {
public:
    CommandTest();

    // Makes the window the active one, so its shortcuts take keys; the
    // offscreen platform does not give it back when a box closes, nor when a
    // dialog kept for later hides.
    void activate();
    void pressCtrlS();
    void pressDel();
    // Replaces the selector's text by typing text into it.
    void typeIntoSelector(const char* text);
    // Lets the event loop run until the automatic run has ended.
    bool runEnds();
    // Names of the BMP files in the scratch directory other than the
    // temporary one, sorted.
    std::vector<std::string> savedFiles() const;
};

}  // namespace vork::testing
