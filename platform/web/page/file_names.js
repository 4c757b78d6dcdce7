// Names that come from outside the program (a picked or dropped file, a share link)
// made plain file names of the working folder, which can never reach the page's own
// files: those all start with a dot.
const qorFileNames = (function () {
  // A name as a message shows it: a long one cut short.
  function shown(name) { return name.length > 60 ? name.slice(0, 60) + "\u2026" : name; }

  // The given name as a plain file name: a leading dot, "/", "\" and control bytes
  // become "_". { name }, or { refusal } for a name then empty or of more than longest
  // bytes.
  function plain(given, longest) {
    const name = given.replace(/^\./, "_").replace(/[/\\\x00-\x1f\x7f]/g, "_");
    if (name === "") return { refusal: "expected a file name, not none" };
    const bytes = new TextEncoder().encode(name).length;
    if (bytes > longest) return { refusal: shown(name) + ": expected a file name of at most " + longest + " bytes, not " + bytes };
    return { name };
  }

  // Whether an entry of the folder (its path in the folder) is a person's file, listed
  // and kept: one at the top whose name is plain.
  function isPersons(entry) { return !entry.includes("/") && !entry.startsWith("."); }

  return { shown, plain, isPersons };
})();
if (typeof module === "object") module.exports = qorFileNames;
