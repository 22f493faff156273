// The picture formats of the core's table, in its order, asked once of the
// viewer's worker: what the page offers to save and to zip comes from them.

import { JobCancelled } from './core_client.js';
import { showFailure } from './messages.js';
import { viewer } from './showing.js';

// [{ name, shownName, extension, mimeType, takesTransparency }]; none when
// the worker cannot tell, which the message line then says.
async function formatsOfCore() {
  for (;;) {
    try {
      return await viewer.request('formats');
    } catch (error) {
      // An archive opened meanwhile started the worker afresh: asked again.
      if (error instanceof JobCancelled) continue;
      showFailure(error);
      return [];
    }
  }
}

export const pictureFormats = formatsOfCore();
