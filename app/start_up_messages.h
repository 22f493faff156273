#pragma once
// Qt ends the program with abort() when it finds no window system to start
// on, after several lines of its own. While the application object is made,
// its messages are held back: a start that fails ends with the one line
// given and status 1, one that succeeds passes them on as they came.

#include <string>

namespace vork {

class StartUpMessages {
public:
    explicit StartUpMessages(std::string failureLine);
    ~StartUpMessages();
    StartUpMessages(const StartUpMessages&) = delete;
    StartUpMessages& operator=(const StartUpMessages&) = delete;
};

}  // namespace vork
