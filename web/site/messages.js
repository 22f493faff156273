// The page's message line: one message, or several joined.

import { failureText } from './texts.js';
import { elements } from './page_state.js';

export function showMessage(kind, message) {
  elements.message.className = kind;
  elements.message.textContent = message;
}

export function clearMessage() {
  showMessage('', '');
}

// A message after the one shown, if any, which it joins.
export function addMessage(kind, message) {
  const shown = elements.message.textContent;
  if (shown === '') showMessage(kind, message);
  else showMessage(elements.message.className || kind, `${shown} / ${message}`);
}

// What failed, in the page's words for its code; a fault of the page's own,
// with no code, leaves its detail on the console.
export function showFailure(failure) {
  if (typeof failure?.code !== 'string') console.error(failure);
  showMessage('error', failureText(failure));
}
