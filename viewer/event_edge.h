#pragma once
// The edge of the event loop: every handler that Qt calls runs through
// runAtEventEdge. An error the handler raises ends here, in the error box,
// and the program goes on; no exception ever unwinds into Qt.

#include "message_boxes.h"
#include "viewer_texts.h"

#include <exception>

class QWidget;

namespace vork {

template <typename Handler>
void runAtEventEdge(QWidget* window, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        showErrorBox(window, error.what());
    } catch (...) {
        showErrorBox(window, kUnknownErrorMessage);
    }
}

}  // namespace vork
