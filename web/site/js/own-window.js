// The page runs only in a window of its own. Inside another site's frame that site could lay its
// own buttons over the panel or hide the warning while a person clicks "Update", so there the page
// starts nothing and says why. A frame of the page's own origin stays allowed: a page of the same
// origin may script this one anyway, so refusing it would protect nothing, and a host that wants no
// frames at all says so with `frame-ancestors 'none'` (docs/web.md).
import { texts } from './texts.js';

// True when this page, or any frame it sits in, is of another origin. A window of another origin
// does not let its location be read.
export function framedByAnotherOrigin() {
  for (let frame = window; frame !== frame.parent; frame = frame.parent) {
    try {
      if (frame.parent.location.origin !== location.origin) return true;
    } catch {
      return true;
    }
  }
  return false;
}

// Says so in the page's message, with a link that opens the page in a tab of its own, in place of
// the panel, which would only look as if it could still be used.
export function refuseTheFrame() {
  document.getElementById('panel').remove();
  // The steps name the panel's buttons, which are gone here.
  document.getElementById('first-steps').remove();
  const message = document.getElementById('page-message');
  const paragraph = document.createElement('p');
  const link = document.createElement('a');
  link.href = location.href;
  link.target = '_blank';
  link.rel = 'noopener noreferrer';
  link.textContent = texts.openInOwnWindow;
  paragraph.append(`${texts.framedByAnotherSite} `, link);
  message.replaceChildren(paragraph);
  message.hidden = false;
}
