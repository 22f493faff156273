#pragma once
// The automatic run: steps the selector through the archive, showing (and in
// the saving variant saving) one picture per step. Each step runs from a
// single-shot timer, so the window handles its events between pictures and
// nothing ever waits inside a handler.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <exception>

namespace vork {

// What the run needs from the window.
class BrowseWindow {
public:
    virtual ~BrowseWindow() = default;

    // The run flag, set and cleared by the run; a run that finds it clear at
    // its next step ends there.
    virtual bool browsing() const = 0;
    // Sets the flag and enables the start commands when it is cleared.
    virtual void setBrowsing(bool on) = 0;

    virtual std::int32_t selectorValue() const = 0;
    virtual void setSelectorValue(std::int32_t value) = 0;  // clamps, shows nothing
    virtual std::int32_t imageCount() const = 0;
    virtual std::int32_t interval() const = 0;  // milliseconds; negative: no wait

    // False while an export is under way or a modal dialog or message box is
    // open: the run holds until both are over.
    virtual bool readyForPicture() const = 0;

    virtual void showPicture(std::int32_t number) = 0;
    virtual void savePicture(std::int32_t number) = 0;  // under its generated name

    // Hands an error that ended the run to the window's error box.
    virtual void reportError(std::exception_ptr error) = 0;
};

class BrowseRun : public QObject {
    Q_OBJECT

public:
    enum class Mode { ViewOnly, Saving };

    explicit BrowseRun(BrowseWindow& window, QObject* parent = nullptr);

    // Sets the run flag and schedules the first step at once; the caller has
    // checked the selector's number. Starting during a run restarts it in
    // the new mode from the selector's number.
    void start(Mode mode);

    // Ends the run without another step: clears the run flag and drops the
    // pending step together, so no step waits while the flag is clear.
    void stop();

private:
    void step();
    void showNext(std::int32_t number);
    void scheduleStep(int delayMs);

    BrowseWindow& window_;
    QTimer timer_;
    Mode mode_ = Mode::ViewOnly;
};

}  // namespace vork
