// The steps a newcomer takes before the first press, above the panel from the start. The buttons
// they name are read from the panel as the page arrived, whose words are the engine's, so they
// show before the engine has loaded and cannot differ from the buttons.
import { texts } from './texts.js';

const buttonName = (id) => document.getElementById(id).textContent;

export function showFirstSteps() {
  const list = document.getElementById('first-steps');
  const steps = texts.firstSteps({ versionCheck: buttonName('version-check'), execute: buttonName('execute') });
  list.replaceChildren(
    ...steps.map((step) => {
      const item = document.createElement('li');
      item.textContent = step;
      return item;
    }),
  );
  list.hidden = false;
}
