// What the program reads: the keys, the pointer on the picture, a file given to open,
// and the waits that end when one of them comes.
function qorInput(page, parts) {
  const canvas = parts.screen.canvas;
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

  // Before the program has started there is nothing to take a key.
  page.press = function (event) {
    if (!page.setup) return;
    const modifier = page.setup.modifiers;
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

  // The canvas pixel under a point of the page.
  function canvasPoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return null;
    return [Math.floor((clientX - box.left) * canvas.width / box.width), Math.floor((clientY - box.top) * canvas.height / box.height)];
  }

  // A pointer action on the picture, at the canvas pixel under it: action 0 a press,
  // 1 a drag, 2 a release; button 0 the primary, 1 the middle, 2 the secondary; event
  // tells whether Shift and Ctrl are held. In the zoomed view the program finds the
  // picture's pixel.
  page.pointer = function (action, button, clientX, clientY, event) {
    const at = canvasPoint(clientX, clientY);
    if (!at) return;
    // The pad's Pick, Fill or Line stands for the middle button, Ctrl or Shift.
    const armed = held ? held.armed : null;
    if (armed === "middle") button = 1;
    page.presses.push({
      pointer: { action, secondary: button === 2, middle: button === 1, shift: !!event.shiftKey || armed === "shift",
                 ctrl: !!event.ctrlKey || armed === "ctrl",
                 x: at[0], y: at[1], onView: page.zoomed },
      time: event.timeStamp,
    });
    wake();
  };

  // A gesture on the zoomed view for the program: kind 0 the room changed, 1 zoom by a
  // steps at canvas pixel (b, c), 2 pan by a, b canvas pixels.
  page.gesture = function (gesture) {
    page.presses.push({ view: gesture, time: performance.now() });
    wake();
  };

  // The zoomed view: Ctrl with the wheel (a touchpad's pinch gives that too) zooms, the
  // wheel pans (sideways with Shift).
  canvas.addEventListener("wheel", function (event) {
    if (!page.zoomed) return;
    event.preventDefault();
    const toPixels = event.deltaMode === 0 ? devicePixelRatio : 16 * devicePixelRatio;
    if (event.ctrlKey) {
      const at = canvasPoint(event.clientX, event.clientY);
      if (at && event.deltaY !== 0) page.gesture({ kind: 1, a: event.deltaY < 0 ? 1 : -1, b: at[0], c: at[1] });
    } else if (event.shiftKey && event.deltaX === 0) {
      page.gesture({ kind: 2, a: Math.round(event.deltaY * toPixels), b: 0 });
    } else {
      page.gesture({ kind: 2, a: Math.round(event.deltaX * toPixels), b: Math.round(event.deltaY * toPixels) });
    }
  }, { passive: false });

  // Two fingers on the zoomed view pan it as they move and zoom it a step each time
  // they have spread or closed by a quarter; a finger's press that waits is dropped,
  // and one already made is let go.
  const fingers = new Map();
  let pinch = null;  // the two fingers' middle and distance when last taken
  function spread() {
    const [a, b] = [...fingers.values()];
    return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2, distance: Math.hypot(a.x - b.x, a.y - b.y) };
  }
  canvas.addEventListener("pointerdown", function (event) {
    if (event.pointerType !== "touch") return;
    fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (fingers.size !== 2 || !page.zoomed) return;
    if (held) {
      if (held.pending !== null) clearTimeout(held.pending);
      else page.pointer(2, held.button, held.x, held.y, event);
      held = null;
    }
    pinch = spread();
  });
  canvas.addEventListener("pointermove", function (event) {
    if (!fingers.has(event.pointerId)) return;
    fingers.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (!pinch || fingers.size !== 2) return;
    const now = spread(), scale = canvas.width / canvas.getBoundingClientRect().width;
    const dx = Math.round((pinch.x - now.x) * scale), dy = Math.round((pinch.y - now.y) * scale);
    if (dx !== 0 || dy !== 0) {
      page.gesture({ kind: 2, a: dx, b: dy });
      pinch.x -= dx / scale;
      pinch.y -= dy / scale;
    }
    const ratio = now.distance / Math.max(1, pinch.distance);
    if (ratio >= 1.25 || ratio <= 0.8) {
      const at = canvasPoint(now.x, now.y);
      if (at) page.gesture({ kind: 1, a: ratio > 1 ? 1 : -1, b: at[0], c: at[1] });
      pinch.distance = now.distance;
    }
  });
  for (const end of ["pointerup", "pointercancel"]) {
    canvas.addEventListener(end, function (event) {
      fingers.delete(event.pointerId);
      if (fingers.size < 2) pinch = null;
    });
  }

  // The mouse's buttons, a pen (its barrel button for the secondary) and a finger on
  // the picture. A finger that stays within the program's still distance for its long
  // press is the secondary press; until it moves, lifts or has stayed so long, its
  // press waits.
  let held = null;  // the pointer pressed on the picture: id, button, and for a finger its wait
  function pointerPress(event, button) {
    held.pending = null;
    held.armed = parts.pad.takeArmed();
    held.button = button;
    page.pointer(0, button, held.x, held.y, event);
  }
  canvas.addEventListener("pointerdown", function (event) {
    if (!page.setup || page.starter || held || fingers.size > 1 || (event.pointerType === "mouse" && event.button > 2)) return;
    event.preventDefault();
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    held = { id: event.pointerId, x: event.clientX, y: event.clientY, pending: null };
    if (event.pointerType === "touch") {
      held.pending = setTimeout(function () { pointerPress(event, 2); }, page.setup.longPressMs);
      return;
    }
    pointerPress(event, event.button === 2 || (event.buttons & 2) !== 0 ? 2 : event.button === 1 ? 1 : 0);
  });
  canvas.addEventListener("pointermove", function (event) {
    if (!held || event.pointerId !== held.id) return;
    if (held.pending !== null) {
      if (Math.hypot(event.clientX - held.x, event.clientY - held.y) < page.setup.stillPixels) return;
      clearTimeout(held.pending);
      pointerPress(event, 0);
    }
    page.pointer(1, held.button, event.clientX, event.clientY, event);
  });
  for (const end of ["pointerup", "pointercancel"]) {
    canvas.addEventListener(end, function (event) {
      if (!held || event.pointerId !== held.id) return;
      if (held.pending !== null) {
        clearTimeout(held.pending);
        pointerPress(event, 0);
      }
      page.pointer(2, held.button, event.clientX, event.clientY, event);
      held = null;
    });
  }
  canvas.addEventListener("contextmenu", function (event) { event.preventDefault(); });
  // The middle button picks a colour, and scrolls nothing.
  canvas.addEventListener("mousedown", function (event) { if (event.button === 1) event.preventDefault(); });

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
      const control = target.tagName === "A" || target.tagName === "BUTTON" || target.tagName === "SUMMARY" ||
        target.getAttribute("role") === "button" || (target.tagName === "INPUT" && target.type === "checkbox");
      if (!control || event.key === "Enter" || event.key === " " || event.key === "Tab") return;
      canvas.focus();
    }
    event.preventDefault();
    page.press(event);
  });

  // Back in focus or in view, the folder may hold what another program left.
  window.addEventListener("focus", function () { page.folderLookDue = true; });
  document.addEventListener("visibilitychange", function () { if (!document.hidden) page.folderLookDue = true; });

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

  // The program has returned to the page at a wait; it goes on when the page resumes it.
  function resume() { Module._qor_resume(); }

  // The program's wait for input: a press or a file given to open resumes it at once,
  // in the handler of its event, or ms do (never, when ms < 0). True when one is there
  // already: the program goes on without returning.
  page.waitForInput = function (ms, resting) {
    if (page.presses.length > 0 || page.opened !== null) return true;
    const timer = ms >= 0 ? setTimeout(wake, ms) : null;
    page.resting = resting;
    page.waiter = function () { clearTimeout(timer); page.resting = false; resume(); };
    return false;
  };

  // The next display frame: presses that arrive meanwhile wait for it.
  page.waitForFrame = function (ms) { setTimeout(resume, ms); };

  return { wake };
}
