// The keys on the screen, shown for a coarse pointer (a finger) or by the switch, and
// the answer field that the program's line reads offer beside them. Each button
// stands for the key whose code its data-key holds, pressed with the modifiers of
// data-modifiers, typing data-text; those marked data-repeat repeat while held, as
// keys do. Those with data-arm press no key: they make the next tap or drag on the
// picture one of the middle button (Pick), with Ctrl (Fill) or with Shift (Line), as
// their key does at the cursor; a second press, or that tap or drag, disarms them.
function qorPad(page, parts) {
  const canvas = parts.screen.canvas;
  const touch = document.getElementById("touch");
  const padSwitch = document.getElementById("pad-switch");
  const answerForm = document.getElementById("answer-form");
  const answer = document.getElementById("answer");
  const REPEAT_DELAY_MS = 400, REPEAT_MS = 60;

  function pressKey(code, key, modifiers) {
    const held = (modifiers || "").split(" ");
    page.press({ code, key, timeStamp: performance.now(), shiftKey: held.includes("shift"), ctrlKey: held.includes("ctrl") });
  }

  function padPress(button) {
    pressKey(button.dataset.key, button.dataset.text || button.dataset.key, button.dataset.modifiers);
  }

  // What the next pointer action on the picture is armed as: "middle", "ctrl", "shift" or null.
  const armButtons = [...document.querySelectorAll("#pad button[data-arm]")];
  function arm(what) {
    page.armed = what;
    for (const button of armButtons) button.setAttribute("aria-pressed", button.dataset.arm === what ? "true" : "false");
  }
  arm(null);

  for (const button of document.querySelectorAll("#pad button")) {
    button.tabIndex = -1;
    let repeat = null;
    const stop = function () { clearTimeout(repeat); clearInterval(repeat); repeat = null; };
    button.addEventListener("pointerdown", function (event) {
      // The focus stays where typing goes: on the picture, or in the answer field.
      event.preventDefault();
      if (page.starter) return;
      stop();
      if (button.dataset.arm !== undefined) return arm(page.armed === button.dataset.arm ? null : button.dataset.arm);
      padPress(button);
      if (button.dataset.repeat !== undefined)
        repeat = setTimeout(function () { repeat = setInterval(function () { padPress(button); }, REPEAT_MS); }, REPEAT_DELAY_MS);
    });
    for (const end of ["pointerup", "pointercancel", "pointerleave"]) button.addEventListener(end, stop);
    // Pressed from the keyboard or by assistive technology, with no pointer.
    button.addEventListener("click", function (event) {
      if (event.detail !== 0 || page.starter) return;
      if (button.dataset.arm !== undefined) arm(page.armed === button.dataset.arm ? null : button.dataset.arm);
      else padPress(button);
    });
  }

  // What is typed in the answer field goes to the prompt as typed keys, a change in
  // what it holds as Backspaces and the new characters, and its Enter as Enter.
  let answered = [];  // the characters the field has given since its last Enter
  answer.addEventListener("input", function () {
    // What the prompt cannot take stays out of the field too, so that the field shows
    // what the prompt holds.
    const now = [...answer.value].filter(function (ch) { return parts.call("qor_page_types", [ch], false) === 1; });
    if (now.join("") !== answer.value) answer.value = now.join("");
    let same = 0;
    while (same < answered.length && same < now.length && answered[same] === now[same]) same++;
    for (let i = same; i < answered.length; i++) pressKey("Backspace", "Backspace");
    for (const ch of now.slice(same)) pressKey("", ch);
    answered = now;
  });
  answer.addEventListener("keydown", function (event) {
    // Nothing left in the field to take back: the Backspace goes to the prompt.
    if (event.key === "Backspace" && answer.value === "") pressKey("Backspace", "Backspace");
  });
  answerForm.addEventListener("submit", function (event) {
    event.preventDefault();
    pressKey("Enter", "Enter");
  });

  function clearAnswer() {
    answer.value = "";
    answered = [];
  }

  let lineHidden = null;
  page.setLineInput = function (reading) {
    clearTimeout(lineHidden);
    // Between two prompts the field stays, so that the soft keyboard stays up.
    if (reading) answerForm.classList.add("shown");
    else lineHidden = setTimeout(function () {
      if (document.activeElement === answer) canvas.focus();
      answerForm.classList.remove("shown");
      clearAnswer();
    }, 300);
  };

  function showPad(shown) {
    padSwitch.checked = shown;
    touch.classList.toggle("shown", shown);
  }
  padSwitch.addEventListener("change", function () {
    showPad(padSwitch.checked);
    parts.screen.fit();
    canvas.focus();
  });
  const coarse = window.matchMedia("(pointer: coarse)");
  coarse.addEventListener("change", function () {
    showPad(coarse.matches);
    parts.screen.fit();
  });
  // The screen fits itself to the page, keys and all, at the page's first layout.
  showPad(coarse.matches);

  // The armed action takes the press that comes: its drag and release keep it.
  function takeArmed() {
    const armed = page.armed;
    if (armed !== null) arm(null);
    return armed;
  }

  return { clearAnswer, takeArmed };
}
