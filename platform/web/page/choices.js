// The choices the page keeps from visit to visit in the browser's storage, as qor's
// settings file keeps them: each switch of the bar listed here is set from the storage
// when the page loads and stored whenever it is switched.
function qorChoices() {
  const choices = [{ key: "arrow-keys", box: document.getElementById("arrows-switch"), off: "no", on: "yes" }];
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
}
