#pragma once
// The picture selector: an integer edit with arrow buttons that behaves as
// the program's users know it, which QSpinBox does not:
// - its value is its text read as an integer; other text reads as 0;
// - changed() fires whenever the text changes, and only then;
// - values set here or by a step are clamped to 0 ... 500, a typed number
//   out of that range stays as typed until the edit loses focus;
// - it takes digits, "+", "-" and the decimal separator as typed characters
//   and refuses everything else, Enter included, with a beep; an input
//   method's text is filtered the same way, the full-width forms of those
//   characters read as the ASCII ones and nothing else translated;
// - every step is 1: the arrows, Up and Down, and each notch of the wheel,
//   whatever modifier is held; PageUp and PageDown do not step; a held arrow
//   button repeats after 400 ms, then every 100 ms;
// - the keys given to leaveKeysToMenu never edit the text, from the keypad
//   either;
// - a text too wide for its box is drawn in a smaller font, never below a
//   readable size, and past that scrolls to show its end, as a line edit
//   does; the box keeps its size.

#include <QAbstractSpinBox>
#include <QKeySequence>
#include <QList>

class QInputMethodEvent;

#include <cstdint>

namespace vork {

class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    static constexpr std::int32_t MinValue = 0;
    static constexpr std::int32_t MaxValue = 500;

    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t value() const;
    // Shows value clamped to MinValue ... MaxValue.
    void setValue(std::int64_t value);

    void leaveKeysToMenu(QList<QKeySequence> keys);

    void stepBy(int steps) override;

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool isMenuKey(const QKeyEvent* event) const;
    bool isTypedCharacter(const QKeyEvent* event) const;
    bool isAcceptedCharacter(const QString& typed) const;
    QString asciiFormOfFullWidthSign(QChar character) const;
    void filterInputMethodText(QInputMethodEvent* event);
    void fitTextToWidth();

    QList<QKeySequence> menuKeys_;
};

}  // namespace vork
