// Every text of the page, in Japanese and in English, in one table. The
// language is the browser's first choice when it is Japanese, else English.
// A text that counts something has a form per plural category of
// Intl.PluralRules, chosen by the value its plural names.

const table = {
  title: { ja: 'ＶＯＲＫ’７４　画像　ハカー', en: "VORK'74 pic hacker" },
  open: { ja: '書庫を開く…', en: 'Open archive…' },
  dropHint: {
    ja: '.chr の書庫をここに落とすか「書庫を開く」で選んでください。ファイルはこのパソコンから出ません。',
    en: 'Drop a .chr archive here or choose one with “Open archive”. The file never leaves this computer.',
  },
  pictures: { ja: '画像数', en: 'Pictures' },
  number: { ja: '番号', en: 'Number' },
  previous: { ja: '前へ', en: 'Previous' },
  next: { ja: '次へ', en: 'Next' },
  hidden: { ja: '隠し画像も', en: 'Hidden pictures' },
  background: { ja: '背景色', en: 'Background' },
  zoom: { ja: '拡大', en: 'Zoom' },
  fit: { ja: 'ウィンドウに合わせる', en: 'Fit to window' },
  transparent: { ja: '背景を透明に', en: 'Transparent background' },
  exportZip: { ja: 'まとめて ZIP に書き出す', en: 'Export as ZIP' },
  exportFormat: { ja: '形式', en: 'Format' },
  exportAll: { ja: 'すべて', en: 'All' },
  exportRange: { ja: '番号の範囲', en: 'Numbers' },
  exportSelection: { ja: '書き出す画像', en: 'Pictures to export' },
  exportRangeBox: { ja: '書き出す番号の範囲（A-B）', en: 'Numbers to export (A-B)' },
  exportProgressBar: { ja: '書き出しの進み具合', en: 'Export progress' },
  picture: { ja: '画像', en: 'Picture' },
  pictureNumbered: { ja: '画像 {number}', en: 'Picture {number}' },
  exportStoppedByOpen: {
    ja: '別の書庫を開いたため、書き出しを中止しました',
    en: 'Another archive was opened, so the export was stopped',
  },
  cancel: { ja: '中止', en: 'Cancel' },
  info: { ja: '書庫の情報', en: 'About the archive' },
  grid: { ja: '一覧', en: 'All pictures' },
  tiles: { ja: 'タイル数', en: 'Tiles' },
  shownPicture: { ja: '表示中の画像', en: 'Shown picture' },
  hiddenPictures: { ja: '隠し画像', en: 'Hidden pictures' },
  damagedPictures: { ja: '傷のある画像', en: 'Damaged pictures' },
  scanning: { ja: '調べています…', en: 'looking…' },
  reading: { ja: '読み込み中', en: 'Reading' },
  // The viewer's own two messages: a record without a picture, and a number
  // out of range.
  noPicture: { ja: '画像は無いにぇ！', en: 'No picture here!' },
  outOfRange: { ja: '画像は無いにぇ！！', en: 'No picture with that number!!' },
  badNumber: {
    ja: '番号は 0 から {highest} までの整数で入れてください',
    en: 'A number is a whole number from 0 to {highest}',
  },
  badRange: {
    ja: '範囲は A-B（0 ≤ A ≤ B ≤ {highest}）か A で入れてください',
    en: 'A range is A-B with 0 <= A <= B <= {highest}, or A',
  },
  notChr: { ja: '.chr のファイルではありません: {name}', en: 'Not a .chr file: {name}' },
  // Failures, by the code a worker or the page gives them (failureText).
  fileUnreadable: { ja: 'ファイルを読めません: {name}', en: 'The file cannot be read: {name}' },
  workerFailed: {
    ja: '作業用のワーカーが止まりました。ページを読み込み直してください',
    en: "The page's worker stopped. Please reload the page",
  },
  outOfMemory: {
    ja: 'メモリが足りず、処理できませんでした',
    en: 'There was not enough memory to do this',
  },
  internal: {
    ja: 'ページの不具合で処理に失敗しました',
    en: 'Something failed through a fault of the page',
  },
  noPictures: {
    ja: '{name} には画像がありません（書庫でないか、壊れています）',
    en: '{name} holds no picture (not an archive, or a damaged one)',
  },
  cutShort: {
    ja: '画像 {number} はタイルが多すぎるため、途中までしか読んでいません',
    en: 'Picture {number} has too many tiles: it was read only part of the way',
  },
  exportProgress: {
    ja: '{done} / {total} 枚',
    en: { plural: 'total', one: '{done} of {total} picture', other: '{done} of {total} pictures' },
  },
  exportProgressOpen: {
    ja: '{done} 枚',
    en: { plural: 'done', one: '{done} picture', other: '{done} pictures' },
  },
  // How far through the file a search for hidden pictures is.
  lookedThrough: { ja: 'ファイルの {percent}% まで', en: '{percent}% of the file looked through' },
  exportDone: {
    ja: '{count} 枚を {name} に書き出しました',
    en: { plural: 'count', one: '{count} picture written to {name}', other: '{count} pictures written to {name}' },
  },
  exportNone: { ja: '書き出す画像がありません', en: 'No picture to export' },
  exportCancelled: { ja: '書き出しを中止しました', en: 'Export cancelled' },
  downloadNotStarted: {
    ja: 'ダウンロードを始められず、書き出しを中止しました。もう一度書き出してください',
    en: 'The download could not start, so the export was stopped. Please export again',
  },
  downloadLost: {
    ja: 'ダウンロードが途中で止まったため、書き出しを中止しました。もう一度書き出してください',
    en: 'The download stopped part way, so the export was stopped. Please export again',
  },
  exportSkipped: {
    ja: '番号 {numbers} には画像がありません',
    en: { plural: 'count', one: 'Number {numbers} holds no picture', other: 'Numbers {numbers} hold no picture' },
  },
  tilesPastEnd: {
    ja: '{tiles} / {count} 枚のタイルがファイルの外',
    en: {
      plural: 'count',
      one: '{tiles} of {count} tile past the end of the file',
      other: '{tiles} of {count} tiles past the end of the file',
    },
  },
  tilesOutsideCanvas: {
    ja: '{tiles} 枚のタイルが 512 × 512 の外',
    en: {
      plural: 'tiles',
      one: '{tiles} tile outside the 512 x 512 canvas',
      other: '{tiles} tiles outside the 512 x 512 canvas',
    },
  },
  rangeOverflow: { ja: 'タイルの範囲が 4294967295 を越え、読めるタイルなし', en: 'tile range passes tile 4294967295, no tile read' },
  pictureLine: {
    ja: '{number}: 最初のタイル {first}、{count} 枚、{width} × {height}',
    en: {
      plural: 'count',
      one: '{number}: first tile {first}, {count} tile, {width} x {height}',
      other: '{number}: first tile {first}, {count} tiles, {width} x {height}',
    },
  },
  damaged: { ja: '傷: ', en: 'damaged: ' },
  more: { ja: 'ほか {count} 枚', en: 'and {count} more' },
  newVersion: { ja: '新しい版があります。再読み込みしてください', en: 'A new version is ready — reload' },
  reload: { ja: '再読み込み', en: 'Reload' },
  // A button per picture format, by its name for people.
  saveAs: { ja: '{format} で保存', en: 'Save as {format}' },
};

export const language = (navigator.languages?.[0] ?? navigator.language ?? 'en')
  .toLowerCase()
  .startsWith('ja')
  ? 'ja'
  : 'en';

const pluralRules = new Intl.PluralRules(language);

// The text for key with each {name} in it replaced by values[name].
export function text(key, values = {}) {
  const entry = table[key][language];
  const form = typeof entry === 'string' ? entry : entry[pluralRules.select(values[entry.plural])] ?? entry.other;
  return form.replace(/\{(\w+)\}/g, (_, name) => String(values[name]));
}

// The words for a failure ({ code, args }) a worker reported or the page
// met; a code the page has no words of its own for is a fault of the page.
const failureCodes = new Set([
  'fileUnreadable',
  'workerFailed',
  'outOfMemory',
  'downloadNotStarted',
  'downloadLost',
]);

export function failureText({ code, args = {} }) {
  return text(failureCodes.has(code) ? code : 'internal', args);
}
