#pragma once
// The edge of the event loop: every handler that Qt calls runs through
// runAtEventEdge. An error the handler raises ends here, in the error box in
// the window's words (errorBoxText), and the program goes on; no exception
// ever unwinds into Qt.

#include "viewer/error_text.h"
#include "viewer/message_boxes.h"

#include <exception>

class QWidget;

namespace vork {

template <typename Handler>
void runAtEventEdge(QWidget* window, Handler&& handler) noexcept {
    try {
        handler();
    } catch (...) {
        showErrorBox(window, errorBoxText(std::current_exception()));
    }
}

}  // namespace vork
