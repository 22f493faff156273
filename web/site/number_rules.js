// Picture numbers as the exporter takes them: decimal digits only, 0 to
// 2147483647; a range is "A-B" with A <= B, or "A" alone.

export const highestPictureNumber = 2147483647;

// The number text names, or null when it is not one.
export function parsePictureNumber(text) {
  if (!/^[0-9]+$/.test(text)) return null;
  const value = Number(text);
  return value <= highestPictureNumber ? value : null;
}

// { first, last } for "A-B" or "A", or null.
export function parseNumberRange(text) {
  const dash = text.indexOf('-');
  const first = parsePictureNumber(dash < 0 ? text : text.slice(0, dash));
  const last = dash < 0 ? first : parsePictureNumber(text.slice(dash + 1));
  if (first === null || last === null || first > last) return null;
  return { first, last };
}

// The range rule: n is shown when 0 <= n < imageCount, or any n >= 0 in
// hidden mode.
export function inRange(number, imageCount, hidden) {
  return number >= 0 && (hidden || number < imageCount);
}

// "%.4d": at least four digits.
export function formatPictureNumber(number) {
  return String(number).padStart(4, '0');
}
