#pragma once
// The viewer's own texts, UTF-8: every caption, message and name the window
// and its boxes show. The window title, the busy caption and the no-picture
// message belong to the export, which sets and shows them (texts.h).

namespace vork {

// The application: the task-bar button and the title of every box.
inline constexpr const char* kApplicationTitle = "VORK'74 pic hacker";

// The controls.
inline constexpr const char* kPictureNumberCaption = "画像番号";
inline constexpr const char* kShowButtonCaption = "表示";

// The menu, under the items' designer names.
inline constexpr const char* kSave1Caption = "一発保存";
inline constexpr const char* kSaveAs1Caption = "名前を付けて保存";
inline constexpr const char* kN5Caption = "自動閲覧";
inline constexpr const char* kN6Caption = "開始（閲覧のみ）";
inline constexpr const char* kN8Caption = "開始（保存しながら）";
inline constexpr const char* kN7Caption = "停止";
inline constexpr const char* kN11Caption = "閲覧間隔設定";
inline constexpr const char* kN1Caption = "背景色";
inline constexpr const char* kN3Caption = "デフォルト";
inline constexpr const char* kN4Caption = "ユーザー指定";
inline constexpr const char* kN2Caption = "表示方法";
inline constexpr const char* kN10Caption = "ノーマル";
inline constexpr const char* kN9Caption = "サイズをウィンドウにあわせる";

// Opening an archive from the window: the empty view's hint, and the file
// dialog's filter (Qt gives its title and buttons).
inline constexpr const char* kEmptyViewHint =
    "ここに .chr ファイルをドロップするか、\nクリックして開いてください（Ctrl+O）";
inline constexpr const char* kOpenDialogFilter = "キャラクターアーカイブ (*.chr)";

// The interval dialog.
inline constexpr const char* kIntervalCaption = "間隔設定";
inline constexpr const char* kIntervalPrompt = "間隔をミリ秒単位で指定してください。";

// Messages.
inline constexpr const char* kOutOfRangeMessage = "画像は無いにぇ！！";
inline constexpr const char* kUnknownErrorMessage = "Unknown error";

// The font.
inline constexpr const char* kFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* kSubstituteFontFamily = "IPAPGothic";  // where the first is missing
inline constexpr int kFontPixelSize = 12;

}  // namespace vork
