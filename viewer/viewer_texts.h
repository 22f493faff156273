#pragma once
// The viewer's own texts, UTF-8: every caption, message and name the window
// and its boxes show. The window title, the busy caption and the no-picture
// message belong to the export, which sets and shows them (texts.h).

#include <cerrno>

namespace vork {

// The application: the task-bar button and the title of every box.
inline constexpr const char* kApplicationTitle = "VORK'74 pic hacker";

// The controls.
inline constexpr const char* kPictureNumberCaption = "画像番号";
// Once an archive is open: %1 the caption above, %2 its highest number.
inline constexpr const char* kHighestNumberCaption = "%1[最大:%2]";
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

// Errors about a file: %1 names the file, %2 gives the reason.
inline constexpr const char* kCannotOpenText = "%1 を開けません：%2";
inline constexpr const char* kCannotCreateText = "%1 を作成できません：%2";
inline constexpr const char* kCannotWriteText = "%1 に書き込めません：%2";
inline constexpr const char* kCannotLoadText = "%1 を読み込めません：%2";
inline constexpr const char* kCannotSaveText = "%1 には保存できません：%2";
// Reasons of the window's own.
inline constexpr const char* kOpenArchiveReason = "開いているアーカイブです";
inline constexpr const char* kNotBmpReason = "BMP 画像ではありません";
inline constexpr const char* kNotRegularFileReason = "通常のファイルではありません";
// The system's reasons (errno), where a file could not be opened, created or
// written; EBUSY is a lock that another holds.
struct SystemReason {
    int error;
    const char* text;
};
inline constexpr SystemReason kSystemReasons[] = {
    {EBUSY, "他のプログラムがこのファイルを使用しています"},
    {ENOENT, "そのようなファイルやディレクトリはありません"},
    {EACCES, "許可がありません"},
    {EPERM, "許可されていない操作です"},
    {EISDIR, "ディレクトリです"},
    {ENOTDIR, "ディレクトリではありません"},
    {ENOSPC, "デバイスに空き領域がありません"},
    {EDQUOT, "ディスク使用量制限を超過しました"},
    {EFBIG, "ファイルが大きすぎます"},
    {EROFS, "読み込み専用ファイルシステムです"},
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {ELOOP, "シンボリックリンクの階層が多すぎます"},
    {EIO, "入出力エラーです"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "システム全体で開いているファイルが多すぎます"},
    {ETXTBSY, "実行中のプログラムのファイルです"},
    {ENXIO, "そのようなデバイスやアドレスはありません"},
    {ENODEV, "そのようなデバイスはありません"},
    {EOVERFLOW, "ファイルが大きすぎて扱えません"},
    {ENOMEM, "メモリが足りません"},
    {EINVAL, "無効な引数です"},
};
inline constexpr const char* kOtherSystemReason = "システムエラー %1";  // %1: its number

// Errors about no file.
inline constexpr const char* kNotAnIntegerText = "%1 は整数ではありません";  // %1: the text
inline constexpr const char* kOutOfMemoryText = "メモリが足りません";
inline constexpr const char* kUnknownErrorMessage = "不明なエラーです";

// The font.
inline constexpr const char* kFontFamily = "ＭＳ Ｐゴシック";
inline constexpr const char* kSubstituteFontFamily = "IPAPGothic";  // where the first is missing
inline constexpr int kFontPixelSize = 12;

}  // namespace vork
