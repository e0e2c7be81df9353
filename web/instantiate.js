// Runs inside the program's glue, before it (emcc --pre-js), so that the
// names below are the glue's own. The glue would fetch() the WebAssembly
// that travels inside the page as a data: address, a trip through the
// browser's network stack for bytes it already holds: they are decoded in
// place instead. A program apart (diagonala.wasm) is compiled as it streams.
Module.instantiateWasm = (imports, received) => {
  const done = (result) => received(result.instance, result.module);
  // Only a glue with its WebAssembly inside has the decoder.
  const bytes = typeof tryParseAsDataURI === 'function' ? tryParseAsDataURI(wasmBinaryFile) : null;
  (bytes
    ? WebAssembly.instantiate(bytes, imports)
    : WebAssembly.instantiateStreaming(fetch(wasmBinaryFile, { credentials: 'same-origin' }), imports)
      .catch(() => fetch(wasmBinaryFile, { credentials: 'same-origin' })
        .then((response) => response.arrayBuffer())
        .then((buffer) => WebAssembly.instantiate(buffer, imports))))
    .then(done, readyPromiseReject);
  return {}; // the exports come later, through `received`
};
