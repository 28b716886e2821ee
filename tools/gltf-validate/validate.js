// Validates glTF files with the Khronos validator: one line per file, every error listed, and a
// failing exit status when any file has an error. Usage: node validate.js <file or folder>...
"use strict";
const fs = require("fs");
const path = require("path");
const validator = require("gltf-validator");

function models(p) {
  const st = fs.statSync(p);
  if (!st.isDirectory()) return [p];
  return fs.readdirSync(p).sort().flatMap((e) => models(path.join(p, e))).filter((f) => /\.(glb|gltf)$/.test(f));
}

async function main() {
  const files = process.argv.slice(2).flatMap(models);
  let bad = 0;
  for (const file of files) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(bytes, {
      uri: file,
      externalResourceFunction: (uri) =>
        new Promise((resolve, reject) => {
          fs.readFile(path.resolve(path.dirname(file), decodeURIComponent(uri)), (err, data) =>
            err ? reject(err.toString()) : resolve(new Uint8Array(data)));
        }),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const m of issues.messages) if (m.severity === 0) console.log(`  ${m.code} ${m.pointer || ""}: ${m.message}`);
    if (issues.numErrors > 0) bad++;
  }
  if (files.length === 0) console.log("gltf-validate: no models found");
  if (bad > 0) {
    console.log(`gltf-validate: ${bad} of ${files.length} files have errors`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error(`gltf-validate: ${e}`);
  process.exit(1);
});
