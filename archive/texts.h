#pragma once
// The program's own texts, UTF-8.

namespace vork {

inline constexpr const char* kApplicationTitle = "VORK'74 pic hacker";
inline constexpr const char* kWindowTitle = "ＶＯＲＫ’７４　画像　ハカー";
inline constexpr const char* kBusyCaption = "読み込み中";
inline constexpr const char* kNoPictureMessage = "画像は無いにぇ！";

}  // namespace vork
