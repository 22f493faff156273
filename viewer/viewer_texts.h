#pragma once
// The viewer's own texts, UTF-8. The window title, the busy caption and the
// no-picture message belong to the export (texts.h).

namespace vork {

inline constexpr const char* kOutOfRangeMessage = "画像は無いにぇ！！";
inline constexpr const char* kFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* kSubstituteFontFamily = "IPAPGothic";  // where the first is missing
inline constexpr int kFontPixelSize = 12;

}  // namespace vork
