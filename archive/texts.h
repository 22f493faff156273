#pragma once
// The texts the export sets and shows, UTF-8: the window title, the busy
// caption and the no-picture message. The viewer's own are in its
// viewer_texts.h.

namespace vork {

inline constexpr const char* kWindowTitle = "ＶＯＲＫ’７４　画像　ハカー";
inline constexpr const char* kBusyCaption = "読み込み中";
inline constexpr const char* kNoPictureMessage = "画像は無いにぇ！";

}  // namespace vork
