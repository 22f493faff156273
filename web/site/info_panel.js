// What info reports of the open archive: its tile and picture counts, the
// hidden pictures after the counted run, the damaged pictures, and the
// shown picture's record.

import { text } from './texts.js';
import { formatPictureNumber } from './core_rules.js';

// How the page words each kind of damage the core finds, from the item's
// tiles and the picture's info.
const damageWords = {
  rangeOverflow: () => text('rangeOverflow'),
  tilesPastEnd: ({ tiles }, info) => text('tilesPastEnd', { tiles, count: info.tileCount }),
  tilesOutsideCanvas: ({ tiles }) => text('tilesOutsideCanvas', { tiles }),
  cutShort: (_, info) => text('cutShort', { number: formatPictureNumber(info.number) }),
};

// The picture's info line (core_rules.js pictureInfo): "0003: first tile 0,
// 48 tiles, 129 x 97", then what damages it.
export function describePicture(info) {
  const line = text('pictureLine', {
    number: formatPictureNumber(info.number),
    first: info.firstTile,
    count: info.tileCount,
    width: info.width,
    height: info.height,
  });
  if (!info.damaged) return line;
  const damage = info.damage.map((item) => damageWords[item.kind](item, info));
  return `${line}, ${text('damaged')}${damage.join('; ')}`;
}

export class InfoPanel {
  constructor(list, damageList) {
    this.list = list;
    this.damageList = damageList;
    this.values = {};
  }

  reset(archive) {
    this.values = {
      tiles: String(archive.tileCount),
      pictures: String(archive.imageCount),
      hiddenPictures: text('scanning'),
      damagedPictures: text('scanning'),
      shownPicture: '',
    };
    this.damageList.replaceChildren();
    this.render();
  }

  clear() {
    this.values = {};
    this.damageList.replaceChildren();
    this.render();
  }

  // Nothing shown, or the shown picture could not be read: nothing told of
  // it, in a panel that tells of an archive.
  clearShown() {
    if (!('shownPicture' in this.values)) return;
    this.values.shownPicture = '';
    this.render();
  }

  setShown(info) {
    this.values.shownPicture = describePicture(info);
    this.render();
  }

  setDamage({ damagedCount, damaged, checked }, finished) {
    this.values.damagedPictures = finished ? String(damagedCount) : `${damagedCount} (${checked}…)`;
    this.damageList.replaceChildren(
      ...damaged.map((info) => {
        const item = document.createElement('li');
        item.textContent = describePicture(info);
        return item;
      }),
    );
    if (finished && damagedCount > damaged.length) {
      const more = document.createElement('li');
      more.textContent = text('more', { count: damagedCount - damaged.length });
      this.damageList.append(more);
    }
    this.render();
  }

  setHidden(count) {
    this.values.hiddenPictures = String(count);
    this.render();
  }

  // The hidden pictures found so far, share (0 to 1) of the file looked
  // through.
  setHiddenSoFar(count, share) {
    this.values.hiddenPictures = `${count} (${text('lookedThrough', { percent: Math.floor(100 * share) })}…)`;
    this.render();
  }

  render() {
    this.list.replaceChildren(
      ...Object.entries(this.values).flatMap(([key, value]) => {
        const term = document.createElement('dt');
        term.textContent = text(key);
        const description = document.createElement('dd');
        description.id = `info-${key}`;
        description.textContent = value;
        return [term, description];
      }),
    );
  }
}
