// The choices the page keeps from visit to visit in the browser's storage, as qor's
// settings file keeps them, under the file's keys and with its values: each switch of
// the bar's settings is set from the storage when the page loads and stored whenever it
// is switched. The arrow keys' switch counts at once; a run takes the others at its
// start (page.choice). The settings open over the picture, so that the bar keeps its
// height, and close when the focus or a press goes elsewhere, or with Esc.
function qorChoices(page) {
  const choices = [
    { key: "arrow-keys", box: document.getElementById("arrows-switch"), off: "no", on: "yes" },
    { key: "language", box: document.getElementById("english-switch"), off: "ru", on: "en" },
    { key: "view", box: document.getElementById("zoomed-switch"), off: "whole", on: "zoomed" },
  ];
  for (const choice of choices) {
    const name = "qor setting " + choice.key;
    try {
      choice.box.checked = localStorage.getItem(name) === choice.on;
    } catch (error) {
      // No storage: the switch starts off.
    }
    choice.box.addEventListener("change", function () {
      try {
        localStorage.setItem(name, choice.box.checked ? choice.on : choice.off);
      } catch (error) {
        // No storage: the switch holds for this visit.
      }
    });
  }

  // The value of the settings file's key as the bar's switch has it now.
  page.choice = function (key) {
    const choice = choices.find(function (choice) { return choice.key === key; });
    return choice.box.checked ? choice.on : choice.off;
  };

  const settings = document.getElementById("settings");
  function closeUnless(event) {
    if (settings.open && !settings.contains(event.target)) settings.open = false;
  }
  document.addEventListener("focusin", closeUnless);
  document.addEventListener("pointerdown", closeUnless);
  settings.addEventListener("keydown", function (event) {
    if (event.key !== "Escape" || !settings.open) return;
    event.preventDefault();
    event.stopPropagation();
    settings.open = false;
    settings.querySelector("summary").focus();
  });
}
