"use strict";
// Window-test scenarios (tests/xvfb/scenarios/*.scn) read as tests/xvfb/scenario_script.cpp
// reads them, and their key names as the keydown events a browser sends.
const fs = require("fs");
const path = require("path");

const DEEPEST_INCLUDE = 8;

function fault(action, why) {
  throw new Error(`${action.file} line ${action.line}: ${why}`);
}

function check(action, ok, form) {
  if (!ok) fault(action, `${action.verb} takes ${form}`);
}

const positive = (word) => parseInt(word, 10) > 0;

function readInto(file, actions, depth) {
  const lines = fs.readFileSync(file, "utf8").split("\n");
  lines.forEach((raw, index) => {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    if (line === "" || line.startsWith("#")) return;
    const blank = line.indexOf(" ");
    const action = {
      file, line: index + 1,
      verb: blank < 0 ? line : line.slice(0, blank),
      text: blank < 0 ? "" : line.slice(blank + 1),
    };
    action.words = action.text.split(/\s+/).filter((word) => word !== "");
    const n = action.words.length, v = action.verb;
    if (v === "key") check(action, n >= 1, "one or more key names");
    else if (v === "idle" || v === "wait") check(action, n === 1 && positive(action.words[0]), "a count");
    else if (v === "numlock") check(action, n === 1 && ["on", "off"].includes(action.words[0]), "on or off");
    else if (["click", "rightclick", "middleclick", "ctrlclick"].includes(v)) check(action, n === 2, "a position, X and Y");
    else if (v === "cellclick") check(action, n === 2, "a cell, its column and row");
    else if (v === "pitch") check(action, n === 1 && positive(action.words[0]), "a number of pixels");
    else if (["drag", "rightdrag", "shiftdrag"].includes(v)) check(action, n >= 4 && n % 2 === 0, "two positions or more, X and Y each");
    else if (v === "resize") check(action, n === 2, "a width and a height");
    else if (["hide", "show", "close", "sigterm", "reload", "start"].includes(v)) check(action, n === 0, "nothing");
    else if (v === "open" || v === "drop") check(action, n === 1, "one file");
    else if (v === "include") {
      check(action, n === 1 && depth < DEEPEST_INCLUDE, "one file, included less than 8 deep");
      readInto(path.join(path.dirname(file), action.words[0]), actions, depth + 1);
      return;
    } else if (v !== "answer" && v !== "type") fault(action, "unknown action " + v);
    actions.push(action);
  });
}

// The actions of a scenario file and the files it includes.
function readScenario(file) {
  const actions = [];
  readInto(file, actions, 0);
  return actions;
}

// A keydown: the DOM's key and code, the Windows key code, and the text it types.
const ALT = 1, CTRL = 2, META = 4, SHIFT = 8;
const NAMED = {
  space: { key: " ", code: "Space", keyCode: 32, text: " " },
  Return: { key: "Enter", code: "Enter", keyCode: 13, text: "\r" },
  KP_Enter: { key: "Enter", code: "NumpadEnter", keyCode: 13, text: "\r" },
  Escape: { key: "Escape", code: "Escape", keyCode: 27 },
  BackSpace: { key: "Backspace", code: "Backspace", keyCode: 8 },
  Tab: { key: "Tab", code: "Tab", keyCode: 9 },
  Up: { key: "ArrowUp", code: "ArrowUp", keyCode: 38 },
  Left: { key: "ArrowLeft", code: "ArrowLeft", keyCode: 37 },
  Right: { key: "ArrowRight", code: "ArrowRight", keyCode: 39 },
  Down: { key: "ArrowDown", code: "ArrowDown", keyCode: 40 },
  Home: { key: "Home", code: "Home", keyCode: 36 },
  End: { key: "End", code: "End", keyCode: 35 },
  Delete: { key: "Delete", code: "Delete", keyCode: 46 },
  F1: { key: "F1", code: "F1", keyCode: 112 },
  plus: "+", minus: "-", equal: "=", underscore: "_", comma: ",", period: ".", less: "<", greater: ">",
};

// The keypad's cursor keys: the digit with Num Lock on, the arrow without.
const KEYPAD = {
  KP_8: "8", KP_Up: "8", KP_4: "4", KP_Left: "4", KP_6: "6", KP_Right: "6", KP_2: "2", KP_Down: "2",
};
const KEYPAD_ARROWS = { 8: ["ArrowUp", 38], 4: ["ArrowLeft", 37], 6: ["ArrowRight", 39], 2: ["ArrowDown", 40] };

// US keyboard places of the punctuation keys: unshifted and shifted character.
const PUNCTUATION = {
  Minus: "-_", Equal: "=+", BracketLeft: "[{", BracketRight: "]}", Backslash: "\\|", Semicolon: ";:",
  Quote: "'\"", Comma: ",<", Period: ".>", Slash: "/?", Backquote: "`~",
  Digit1: "1!", Digit2: "2@", Digit3: "3#", Digit4: "4$", Digit5: "5%", Digit6: "6^", Digit7: "7&",
  Digit8: "8*", Digit9: "9(", Digit0: "0)",
};
const WINDOWS_PUNCTUATION = { Minus: 189, Equal: 187, BracketLeft: 219, BracketRight: 221, Backslash: 220,
  Semicolon: 186, Quote: 222, Comma: 188, Period: 190, Slash: 191, Backquote: 192 };

// The press that types one character; characters no US key types come with no code,
// as from an input method.
function characterPress(ch) {
  if (/^[a-z]$/i.test(ch)) {
    const upper = ch.toUpperCase();
    return { key: ch, code: "Key" + upper, keyCode: upper.charCodeAt(0), text: ch, modifiers: ch === upper ? SHIFT : 0 };
  }
  for (const [code, pair] of Object.entries(PUNCTUATION)) {
    const at = pair.indexOf(ch);
    if (at < 0) continue;
    const keyCode = code.startsWith("Digit") ? 48 + Number(code[5]) : WINDOWS_PUNCTUATION[code];
    return { key: ch, code, keyCode, text: ch, modifiers: at === 1 ? SHIFT : 0 };
  }
  return { key: ch, code: "", keyCode: 0, text: ch, modifiers: 0 };
}

// The press of a key by its xdotool name, with Num Lock as given.
function namedPress(action, name, numLock) {
  if (KEYPAD[name]) {
    const digit = KEYPAD[name];
    const [arrow, arrowCode] = KEYPAD_ARROWS[digit];
    return numLock ? { key: digit, code: "Numpad" + digit, keyCode: 96 + Number(digit), text: digit, modifiers: 0 }
      : { key: arrow, code: "Numpad" + digit, keyCode: arrowCode, modifiers: 0 };
  }
  const named = NAMED[name];
  if (typeof named === "string") return characterPress(named);
  if (named) return { modifiers: 0, ...named };
  if (name.length === 1 && name > " " && name < "\x7f") return characterPress(name);
  // Ctrl, Alt and Super with a key: the key's press with the modifiers, typing nothing.
  const modified = /^((?:ctrl\+|alt\+|super\+)+)(.+)$/.exec(name);
  if (modified) {
    const base = modified[2] === "Pause" ? { key: "Pause", code: "Pause", keyCode: 19 } : namedPress(action, modified[2], numLock);
    let modifiers = base.modifiers || 0;
    for (const [prefix, bit] of [["ctrl+", CTRL], ["alt+", ALT], ["super+", META]]) if (modified[1].includes(prefix)) modifiers |= bit;
    return { key: base.key, code: base.code, keyCode: base.keyCode, modifiers };
  }
  fault(action, "unknown key name " + name);
}

// "l*41" as its name and count.
function repeated(action, word) {
  const star = word.lastIndexOf("*");
  if (star <= 0) return [word, 1];
  const count = parseInt(word.slice(star + 1), 10);
  if (!(count >= 1)) fault(action, "bad repeat count in " + word);
  return [word.slice(0, star), count];
}

// The presses of a key action.
function keyPresses(action, numLock) {
  const presses = [];
  for (const word of action.words) {
    const [name, count] = repeated(action, word);
    const press = namedPress(action, name, numLock);
    for (let i = 0; i < count; i++) presses.push(press);
  }
  return presses;
}

// The presses that type a text.
function textPresses(action) {
  for (const ch of action.text)
    if (ch < " " || ch === "\x7f") fault(action, "control characters go in key actions");
  return [...action.text].map(characterPress);
}

module.exports = { readScenario, keyPresses, textPresses, namedPress };
