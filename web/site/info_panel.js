// What info reports of the open archive: its tile and picture counts, the
// hidden pictures after the counted run, the damaged pictures, and the
// shown picture's record.

import { text } from './texts.js';
import { formatPictureNumber } from './number_rules.js';

// The picture's info line: "0003: first tile 0, 48 tiles, 129 x 97", then
// what damages it.
export function describePicture(facts) {
  const line = text('pictureLine', {
    number: formatPictureNumber(facts.number),
    first: facts.firstTile,
    count: facts.tileCount,
    width: facts.width,
    height: facts.height,
  });
  const damage = [];
  if (facts.rangeOverflows) damage.push(text('rangeOverflow'));
  if (facts.tilesPastEnd > 0) {
    damage.push(text('tilesPastEnd', { tiles: facts.tilesPastEnd, count: facts.tileCount }));
  }
  if (facts.tilesOutsideCanvas > 0) damage.push(text('tilesOutside', { tiles: facts.tilesOutsideCanvas }));
  if (facts.cutShort) damage.push(text('cutShort', { number: formatPictureNumber(facts.number) }));
  return damage.length === 0 ? line : `${line}, ${text('damaged')}${damage.join('; ')}`;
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

  setShown(facts) {
    this.values.shownPicture = describePicture(facts);
    this.render();
  }

  setDamage({ damagedCount, damaged, checked }, finished) {
    this.values.damagedPictures = finished ? String(damagedCount) : `${damagedCount} (${checked}…)`;
    this.damageList.replaceChildren(
      ...damaged.map((facts) => {
        const item = document.createElement('li');
        item.textContent = describePicture(facts);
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
