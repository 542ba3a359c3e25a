// Writes the compiled program as a script that hands it to the page: a page
// opened as a file may not read the .wasm beside it, but it may run a script.
import { readFileSync, writeFileSync } from 'node:fs';

const [wasm, script] = process.argv.slice(2);
const base64 = readFileSync(wasm).toString('base64');
writeFileSync(script, `// ${wasm.split('/').pop()} for a page opened as a file (made by wasm_as_script.mjs).
var Module = { wasmBinary: Uint8Array.from(atob('${base64}'), (c) => c.charCodeAt(0)) };
`);
