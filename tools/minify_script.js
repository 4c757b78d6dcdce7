"use strict";
// Writes the scripts given, one after the other, as one script as small as Terser makes
// it: compressed (twice over: the first pass leaves code that the second finds unused),
// and its local names shortened. With --beside, the script's own names
// at its top are shortened too, but for every name the scripts given after it (those
// beside it on the page) write: they call each other by those names. The members of the
// objects at its top that nothing names go too: those whose name is no other name nor
// string of the script and no word of those beside. With --called-at-load, the script
// asks the browser to compile all its functions as it loads it (V8's compile hint),
// where it would compile each at its first call.
//
//   node tools/minify_script.js OUT IN... [--called-at-load] [--beside SCRIPT...]
//   (NODE_PATH must find Debian's node-terser and node-acorn)
const fs = require("fs");
const path = require("path");
const acorn = require("acorn");
const { minify } = require("terser");

const args = process.argv.slice(2).filter((arg) => arg !== "--called-at-load");
const calledAtLoad = args.length < process.argv.length - 2;
const output = args[0];
const split = args.indexOf("--beside");
const inputs = args.slice(1, split < 0 ? undefined : split);
const beside = split < 0 ? [] : args.slice(split + 1);
const sources = Object.fromEntries(inputs.map((name) => [path.basename(name), fs.readFileSync(name, "utf8")]));
const options = { compress: { passes: 2 }, mangle: {} };

// How often the script names each word: as a name, as a string that is the word (a
// member can be reached by a string), or in a template or a regular expression.
function namings(source) {
  const counts = new Map();
  const count = (word) => counts.set(word, (counts.get(word) || 0) + 1);
  for (const token of acorn.tokenizer(source, { ecmaVersion: "latest" })) {
    if (token.type.label === "name" || token.type.keyword === token.value) count(token.value);
    else if (token.type.label === "string" && /^[A-Za-z_$][\w$]*$/.test(token.value)) count(token.value);
    else if (["template", "regexp"].includes(token.type.label))
      for (const word of String(token.value).match(/[A-Za-z_$][\w$]*/g) || []) count(word);
  }
  return counts;
}

// The source without the members of its top objects that nothing else names, again until
// no more go (a member named only by one that went goes next).
function withoutUnnamedMembers(source, words) {
  for (;;) {
    const counts = namings(source);
    const unnamed = (member) => member.type === "Property" && !member.computed && member.key.type === "Identifier" &&
      counts.get(member.key.name) === 1 && !words.has(member.key.name);
    const objects = acorn.parse(source, { ecmaVersion: "latest" }).body
      .flatMap((node) => node.type === "VariableDeclaration" ? node.declarations : [])
      .map((declaration) => declaration.init)
      .filter((init) => init && init.type === "ObjectExpression" && init.properties.some(unnamed));
    if (objects.length === 0) return source;
    for (const object of objects.reverse()) {
      const kept = object.properties.filter((member) => !unnamed(member));
      source = source.slice(0, object.start) + "{" + kept.map((m) => source.slice(m.start, m.end)).join(",") + "}" +
        source.slice(object.end);
    }
  }
}

if (beside.length > 0) {
  // The names at the script's top that any word of the other scripts (comments and
  // strings too) could call.
  const words = new Set(beside.flatMap((name) => fs.readFileSync(name, "utf8").match(/[A-Za-z_$][\w$]*/g) || []));
  for (const name of Object.keys(sources)) sources[name] = withoutUnnamedMembers(sources[name], words);
  const called = Object.values(sources).flatMap((source) =>
    acorn.parse(source, { ecmaVersion: "latest" }).body.flatMap((node) =>
      node.type === "FunctionDeclaration" ? [node.id.name]
        : node.type === "VariableDeclaration" ? node.declarations.map((d) => d.id.name) : [])).filter((name) => words.has(name));
  Object.assign(options, { toplevel: true, mangle: { reserved: called }, compress: { passes: 2, top_retain: called } });
}
minify(sources, options).then(
  (result) => fs.writeFileSync(output, (calledAtLoad ? "//# allFunctionsCalledOnLoad\n" : "") + result.code),
  (error) => {
    console.error(`minify_script: ${error.message}`);
    process.exitCode = 1;
  });
