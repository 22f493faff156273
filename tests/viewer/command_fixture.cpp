/*
 * Drives the program's window with synthetic keys and reads its state back from shared variables
 * and the scratch directory. The two key presses activate the window first, since shortcuts need
 * it, while typing leaves that to the caller.
 */
#include "tests/viewer/command_fixture.h"

#include "viewer/spin_edit.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace vork::testing {

CommandTest::CommandTest() {
    // These variables are not members, so a value set by one test would otherwise carry over into
    // the next.
    BrowseInterval = 0;
    BackgroundColor = 0;
}

void CommandTest::activate() {
    QApplication::setActiveWindow(form.get());
    form->activateWindow();
    // A failure here returns from activate() only; the caller goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->SpinEdit1->setFocus();
}

void CommandTest::pressCtrlS() {
    activate();
    QTest::keyClick(form->SpinEdit1, Qt::Key_S, Qt::ControlModifier);
}

void CommandTest::pressDel() {
    activate();
    QTest::keyClick(form->SpinEdit1, Qt::Key_Delete);
}

void CommandTest::typeIntoSelector(const char* text) {
    // Selects the old text, so the first key typed replaces it.
    QTest::keyClick(form->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->SpinEdit1, text);
}

bool CommandTest::runEnds() {
    // False means the run was still going after 20 seconds.
    return QTest::qWaitFor([] { return !Browsing; }, 20000);
}

std::vector<std::string> CommandTest::savedFiles() const {
    std::vector<std::string> names;
    const std::filesystem::path root =
        std::filesystem::path(scratch.path("temp.bmp")).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".bmp" && name != "temp.bmp") names.push_back(name);
    }
    // Directory iteration has no fixed order, and callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vork::testing
