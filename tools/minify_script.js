"use strict";
// Writes the scripts given, one after the other, as one script as small as Terser makes
// it: compressed, and its local names shortened. With --beside, the script's own names
// at its top are shortened too, but for every name the scripts given after it (those
// beside it on the page) write: they call each other by those names.
//
//   node tools/minify_script.js OUT IN... [--beside SCRIPT...]
//   (NODE_PATH must find Debian's node-terser and node-acorn)
const fs = require("fs");
const path = require("path");
const acorn = require("acorn");
const { minify } = require("terser");

const args = process.argv.slice(2);
const output = args[0];
const split = args.indexOf("--beside");
const inputs = args.slice(1, split < 0 ? undefined : split);
const beside = split < 0 ? [] : args.slice(split + 1);
const sources = Object.fromEntries(inputs.map((name) => [path.basename(name), fs.readFileSync(name, "utf8")]));
const options = { compress: {}, mangle: {} };
if (beside.length > 0) {
  // The names at the script's top that any word of the other scripts (comments and
  // strings too) could call.
  const words = new Set(beside.flatMap((name) => fs.readFileSync(name, "utf8").match(/[A-Za-z_$][\w$]*/g) || []));
  const called = Object.values(sources).flatMap((source) =>
    acorn.parse(source, { ecmaVersion: "latest" }).body.flatMap((node) =>
      node.type === "FunctionDeclaration" ? [node.id.name]
        : node.type === "VariableDeclaration" ? node.declarations.map((d) => d.id.name) : [])).filter((name) => words.has(name));
  Object.assign(options, { toplevel: true, mangle: { reserved: called }, compress: { top_retain: called } });
}
minify(sources, options).then(
  (result) => fs.writeFileSync(output, result.code),
  (error) => {
    console.error(`minify_script: ${error.message}`);
    process.exitCode = 1;
  });
