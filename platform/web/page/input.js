// What the program reads: the keys, the pointer on the picture, a file given to open,
// and the waits that end when one of them comes.
function qorInput(page, parts) {
  const canvas = parts.screen.canvas;
  const modifier = { shift: 1, ctrl: 2, alt: 4, meta: 8, numLock: 16, arrowKeysMove: 32 };
  const arrowsSwitch = document.getElementById("arrows-switch");

  function wake() {
    const waiter = page.waiter;
    page.waiter = null;
    if (waiter) waiter();
  }

  // The keypad's digit keys type digits with Num Lock on; what the key typed tells
  // the state, which the event's modifier state may not know.
  function numLockOf(event) {
    if (/^Numpad[0-9]$|^NumpadDecimal$/.test(event.code)) return /^[0-9.,]$/.test(event.key) !== event.shiftKey;
    return event.getModifierState && event.getModifierState("NumLock");
  }

  page.press = function (event) {
    page.presses.push({
      code: event.code || "", key: event.key || "", time: event.timeStamp,
      modifiers: (event.shiftKey ? modifier.shift : 0) | (event.ctrlKey ? modifier.ctrl : 0) |
        (event.altKey ? modifier.alt : 0) | (event.metaKey ? modifier.meta : 0) |
        (numLockOf(event) ? modifier.numLock : 0) | (arrowsSwitch.checked ? modifier.arrowKeysMove : 0),
    });
    // Enter, from wherever it comes, ends the answer.
    if (event.code === "Enter" || event.code === "NumpadEnter") parts.pad.clearAnswer();
    wake();
  };

  // A pointer action on the picture, at the picture's pixel under it: action 0 a press,
  // 1 a drag, 2 a release.
  page.pointer = function (action, secondary, clientX, clientY, time) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    page.presses.push({
      pointer: { action, secondary, x: Math.floor((clientX - box.left) * canvas.width / box.width),
                 y: Math.floor((clientY - box.top) * canvas.height / box.height) },
      time,
    });
    wake();
  };

  // The mouse's buttons, a pen (its barrel button for the secondary) and a finger on
  // the picture. A finger that stays within the program's still distance for its long
  // press is the secondary press; until it moves, lifts or has stayed so long, its
  // press waits.
  let held = null;  // the pointer pressed on the picture: id, secondary, and for a finger its wait
  function pointerPress(event, secondary) {
    held.pending = null;
    held.secondary = secondary;
    page.pointer(0, secondary, held.x, held.y, event.timeStamp);
  }
  canvas.addEventListener("pointerdown", function (event) {
    if (!page.setup || page.starter || held || (event.pointerType === "mouse" && event.button !== 0 && event.button !== 2)) return;
    event.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    held = { id: event.pointerId, x: event.clientX, y: event.clientY, pending: null };
    if (event.pointerType === "touch") {
      held.pending = setTimeout(function () { pointerPress(event, true); }, page.setup.longPressMs);
      return;
    }
    pointerPress(event, event.button === 2 || (event.buttons & 2) !== 0);
  });
  canvas.addEventListener("pointermove", function (event) {
    if (!held || event.pointerId !== held.id) return;
    if (held.pending !== null) {
      if (Math.hypot(event.clientX - held.x, event.clientY - held.y) < page.setup.stillPixels) return;
      clearTimeout(held.pending);
      pointerPress(event, false);
    }
    page.pointer(1, held.secondary, event.clientX, event.clientY, event.timeStamp);
  });
  for (const end of ["pointerup", "pointercancel"]) {
    canvas.addEventListener(end, function (event) {
      if (!held || event.pointerId !== held.id) return;
      if (held.pending !== null) {
        clearTimeout(held.pending);
        pointerPress(event, false);
      }
      page.pointer(2, held.secondary, event.clientX, event.clientY, event.timeStamp);
      held = null;
    });
  }
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });

  document.addEventListener("keydown", function (event) {
    if (page.starter) {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        page.starter(null);
      }
      return;
    }
    // A focused link, button or switch keeps Enter, space and Tab; every other key
    // goes to the program, and the picture takes the focus again. The answer field
    // keeps all of its keys.
    const target = event.target;
    if (target !== canvas && target !== document.body) {
      const control = target.tagName === "A" || target.tagName === "BUTTON" || target.getAttribute("role") === "button" ||
        (target.tagName === "INPUT" && target.type === "checkbox");
      if (!control || event.key === "Enter" || event.key === " " || event.key === "Tab") return;
      canvas.focus();
    }
    event.preventDefault();
    page.press(event);
  });

  page.takePress = function () {
    const press = page.presses.shift();
    if (!press) return null;
    page.untaken.push(press.time);
    page.takenAt = page.idles;
    return press;
  };

  page.takeOpen = function () {
    const name = page.opened;
    page.opened = null;
    // Taken as a press is: the next key read that finds nothing is the new run's.
    if (name !== null) page.opensTaken++, page.takenAt = page.idles;
    return name;
  };

  page.idle = function () { page.idles++; };

  page.waitForInput = function (ms, resting) {
    return new Promise(function (resolve) {
      if (page.presses.length > 0 || page.opened !== null) return resolve();
      const timer = ms >= 0 ? setTimeout(wake, ms) : null;
      page.resting = resting;
      page.waiter = function () { clearTimeout(timer); page.resting = false; resolve(); };
    });
  };

  // The next display frame: presses that arrive meanwhile wait for it.
  page.waitForFrame = function (ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  };

  return { wake };
}
