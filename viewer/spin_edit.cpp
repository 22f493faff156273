#include "viewer/spin_edit.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>

#include <algorithm>
#include <charconv>
#include <optional>

namespace vork {
namespace {

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;
// The longest text that is still a number: "-2147483648".
constexpr int kLongestNumberLength = 11;
// QLineEdit keeps this much room beside its text on either side, and one
// pixel for the cursor after it.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursorWidth = 1;
// A long number is drawn smaller down to this size and no further: 3/4 of the
// window's 12-pixel font, the smallest at which its digits keep apart
// shapes (3 and 8, 5 and 6) on screen.
constexpr int kSmallestPixelSize = 9;

// The arrow buttons' repeat timing, and no modifier that makes a step 10;
// everything else is the widget's style.
class SelectorStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_SpinBox_ClickAutoRepeatThreshold) return kRepeatDelayMs;
        if (hint == SH_SpinBox_ClickAutoRepeatRate) return kRepeatIntervalMs;
        if (hint == SH_SpinBox_StepModifier) return Qt::NoModifier;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// An optional sign and decimal digits, nothing else, within 32 bits.
std::optional<std::int32_t> parseInteger(const QString& text) {
    std::string digits = text.toStdString();
    const bool plus = !digits.empty() && digits.front() == '+';
    if (plus) digits.erase(0, 1);
    if (digits.empty() || digits.front() == '+' || (plus && digits.front() == '-')) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    auto* style = new SelectorStyle;
    style->setParent(this);
    setStyle(style);
    lineEdit()->setMaxLength(kLongestNumberLength);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::fitTextToWidth);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::changed);
}

std::int32_t SpinEdit::value() const { return parseInteger(text()).value_or(MinValue); }

void SpinEdit::setValue(std::int64_t value) {
    const std::int64_t clamped = std::clamp<std::int64_t>(value, MinValue, MaxValue);
    lineEdit()->setText(QString::number(clamped));
}

void SpinEdit::leaveKeysToMenu(QList<QKeySequence> keys) { menuKeys_ = std::move(keys); }

void SpinEdit::stepBy(int steps) { setValue(std::int64_t{value()} + steps); }

// Both arrows stay usable at the bounds; the step clamps.
QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

// The line edit claims Del for itself; leaving the menu's keys unclaimed lets
// the window's shortcuts have them.
bool SpinEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isMenuKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        filterInputMethodText(static_cast<QInputMethodEvent*>(event));
    }
    return QAbstractSpinBox::event(event);
}

// The text still being composed is shown as it is; only what the input
// method commits becomes part of the number.
void SpinEdit::filterInputMethodText(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    QString accepted;
    for (const QChar character : committed) {
        const QString typed = asciiFormOfFullWidthSign(character);
        if (isAcceptedCharacter(typed)) accepted.append(typed);
    }
    if (accepted.size() != committed.size()) QApplication::beep();
    event->setCommitString(accepted, event->replacementStart(), event->replacementLength());
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    if (isMenuKey(event)) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter || (isTypedCharacter(event) && !isAcceptedCharacter(event->text()))) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QAbstractSpinBox::resizeEvent(event);
    fitTextToWidth();
}

void SpinEdit::changeEvent(QEvent* event) {
    QAbstractSpinBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitTextToWidth();
}

// The selector keeps its place and width beside the other controls; a
// number too long for its font is drawn smaller, down to a size still
// readable, and past that scrolls as a line edit does, its end in sight
// where the cursor stands.
void SpinEdit::fitTextToWidth() {
    const QRect area = lineEdit()->contentsRect().marginsRemoved(lineEdit()->textMargins());
    const int room = area.width() - 2 * kLineEditTextMargin - kCursorWidth;
    QFont fitted = font();
    int pixelSize = QFontInfo(fitted).pixelSize();
    fitted.setPixelSize(pixelSize);
    while (pixelSize > kSmallestPixelSize &&
           QFontMetrics(fitted).horizontalAdvance(text()) > room) {
        fitted.setPixelSize(--pixelSize);
    }
    if (lineEdit()->font() != fitted) lineEdit()->setFont(fitted);
}

// Only moving to another control clamps: a box or menu taking the keys for a
// while leaves a typed number as typed.
void SpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    const std::int32_t shown = value();
    if (shown < MinValue || shown > MaxValue) setValue(shown);
}

// The keypad's keys count as the main keyboard's (Del as Del).
bool SpinEdit::isMenuKey(const QKeyEvent* event) const {
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier,
                                               static_cast<Qt::Key>(event->key())));
    return menuKeys_.contains(pressed);
}

// Keys held with Ctrl, Alt or Meta are commands (select all, copy), not text.
bool SpinEdit::isTypedCharacter(const QKeyEvent* event) const {
    const QString typed = event->text();
    const auto commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !typed.isEmpty() && typed.front().isPrint() && !(event->modifiers() & commandModifiers);
}

// Full-width forms U+FF01 ... U+FF5E stand for ASCII 0x21 ... 0x7E. Only
// digits and signs are taken for their ASCII forms: a wider equivalence
// would read "½" as "12" or "①" as "1".
QString SpinEdit::asciiFormOfFullWidthSign(QChar character) const {
    constexpr char16_t kFirstFullWidth = 0xFF01;
    constexpr char16_t kLastFullWidth = 0xFF5E;
    constexpr char16_t kFullWidthOffset = 0xFEE0;
    const char16_t code = character.unicode();
    if (code >= kFirstFullWidth && code <= kLastFullWidth) {
        const QString ascii(QChar(static_cast<char16_t>(code - kFullWidthOffset)));
        if (isAcceptedCharacter(ascii)) return ascii;
    }
    return QString(character);
}

bool SpinEdit::isAcceptedCharacter(const QString& typed) const {
    if (typed == QStringLiteral("+") || typed == QStringLiteral("-")) return true;
    if (typed == locale().decimalPoint()) return true;
    return typed.size() == 1 && typed.front() >= u'0' && typed.front() <= u'9';
}

}  // namespace vork
