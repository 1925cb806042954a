// Validates glTF files with the Khronos glTF validator (npm package
// gltf-validator) and passes only files with no errors and no warnings;
// information and hints are printed but allowed, and so are the warnings
// named with --allow (a GLB that keeps its document's data: URIs, say).
// Files beside a document (buffers, images) are read from its folder.
//
// Usage: node validate-gltf.js NODE_MODULES_FOLDER [--allow CODE]... FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const [modulesFolder, ...rest] = process.argv.slice(2);
const allowed = new Set();
const files = [];
for (let i = 0; i < rest.length; ++i) {
  if (rest[i] === '--allow')
    allowed.add(rest[++i]);
  else
    files.push(rest[i]);
}
if (!modulesFolder || files.length === 0) {
  console.error('usage: node validate-gltf.js NODE_MODULES_FOLDER FILE...');
  process.exit(2);
}
const validator = require(path.resolve(modulesFolder, 'gltf-validator'));

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const folder = path.dirname(file);
  const externalResourceFunction = (uri) =>
    new Promise((resolve, reject) => {
      try {
        resolve(new Uint8Array(fs.readFileSync(path.join(folder, decodeURIComponent(uri)))));
      } catch (error) {
        reject(error.toString());
      }
    });
  const report = await validator.validateBytes(bytes, {uri: path.basename(file), maxIssues: 0, externalResourceFunction});
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints (validator ${report.validatorVersion})`);
  const severities = ['error', 'warning', 'info', 'hint'];
  for (const message of issues.messages)
    console.log(`  ${severities[message.severity]} ${message.code} at ${message.pointer || '/'}: ${message.message}`);
  const warnings = issues.messages.filter((message) => message.severity === 1 && !allowed.has(message.code));
  return issues.numErrors === 0 && warnings.length === 0;
}

(async () => {
  let allValid = true;
  for (const file of files) {
    try {
      allValid = (await validate(file)) && allValid;
    } catch (error) {
      console.log(`${file}: not validated: ${error}`);
      allValid = false;
    }
  }
  process.exit(allValid ? 0 : 1);
})();
