// Validates glTF files with the Khronos glTF validator (npm package
// gltf-validator) and passes only files with no errors and no warnings;
// information and hints are printed but allowed.
//
// Usage: node validate-gltf.js NODE_MODULES_FOLDER FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const [modulesFolder, ...files] = process.argv.slice(2);
if (!modulesFolder || files.length === 0) {
  console.error('usage: node validate-gltf.js NODE_MODULES_FOLDER FILE...');
  process.exit(2);
}
const validator = require(path.resolve(modulesFolder, 'gltf-validator'));

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {uri: path.basename(file), maxIssues: 0});
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints (validator ${report.validatorVersion})`);
  const severities = ['error', 'warning', 'info', 'hint'];
  for (const message of issues.messages)
    console.log(`  ${severities[message.severity]} ${message.code} at ${message.pointer || '/'}: ${message.message}`);
  return issues.numErrors === 0 && issues.numWarnings === 0;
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
