// Picture numbers and ranges on the page follow the exporter's rules.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inRange, parseNumberRange, parsePictureNumber } from '../../web/site/number_rules.js';

test('a number is decimal digits up to 2147483647', () => {
  const cases = [
    ['0', 0],
    ['0012', 12],
    ['2147483647', 2147483647],
    ['2147483648', null],
    ['99999999999999999999', null],
    ['', null],
    ['-1', null],
    ['+1', null],
    [' 1', null],
    ['1.0', null],
    ['1e3', null],
    ['0x10', null],
    ['１２', null],
  ];
  for (const [text, expected] of cases) assert.equal(parsePictureNumber(text), expected, text);
});

test('a range is A-B with A <= B, or A', () => {
  const cases = [
    ['12', { first: 12, last: 12 }],
    ['3-15', { first: 3, last: 15 }],
    ['0-2147483647', { first: 0, last: 2147483647 }],
    ['15-3', null],
    ['3-', null],
    ['-3', null],
    ['1-2-3', null],
    ['a-b', null],
  ];
  for (const [text, expected] of cases) assert.deepEqual(parseNumberRange(text), expected, text);
});

test('the range rule: below the count, or any number in hidden mode', () => {
  const cases = [
    [0, 5, false, true],
    [4, 5, false, true],
    [5, 5, false, false],
    [5, 5, true, true],
    [2147483647, 0, true, true],
    [-1, 5, true, false],
    [0, 0, false, false],
  ];
  for (const [number, count, hidden, expected] of cases) {
    assert.equal(inRange(number, count, hidden), expected, `${number} of ${count}, hidden ${hidden}`);
  }
});
