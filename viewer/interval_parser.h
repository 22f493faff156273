#pragma once
// Reading the browsing interval typed into the interval dialog: a signed
// 32-bit integer in decimal, or in hexadecimal read as two's complement.

#include "viewer/error_text.h"

#include <cstdint>
#include <string_view>

namespace vork {

// Text that is not an integer. what() quotes the text.
class ConversionError : public ViewerError {
public:
    using ViewerError::ViewerError;
};

// Leading spaces are skipped. Decimal: an optional "+" or "-", then digits,
// in -2147483648 ... 2147483647. Hexadecimal: "$", "x" or "0x" (either case)
// and no sign, then at most eight significant digits, so "$FFFFFFFF" is -1.
// Anything else, trailing characters included, throws ConversionError.
std::int32_t parseInterval(std::string_view text);

}  // namespace vork
