// Runs inside the program's glue, before it (emcc --pre-js), so that the
// names below are the glue's own. It exists because the glue would fetch()
// the WebAssembly that travels inside the page as a data: address, which the
// page's policy refuses (its connect-src is 'self'): the bytes are decoded
// in place instead. A program apart (diagonala.wasm) is compiled as it
// streams. The names it takes from the glue (tryParseAsDataURI,
// wasmBinaryFile, readyPromiseReject) are not the glue's promise to keep:
// the build checks that each is still there (cmake/GlueNames.cmake).
Module.instantiateWasm = (imports, received) => {
  const done = (result) => received(result.instance, result.module);
  // Only a glue with its WebAssembly inside has the decoder.
  const bytes = typeof tryParseAsDataURI === 'function' ? tryParseAsDataURI(wasmBinaryFile) : null;
  // A program apart is this page's own build or none: another build's, from
  // a host half updated or a kept copy, is refused (the build fills in its
  // integrity).
  const asked = { credentials: 'same-origin', integrity: '@INTEGRITY:diagonala.wasm@' };
  (bytes
    ? WebAssembly.instantiate(bytes, imports)
    : WebAssembly.instantiateStreaming(fetch(wasmBinaryFile, asked), imports)
      .catch(() => fetch(wasmBinaryFile, asked)
        .then((response) => response.arrayBuffer())
        .then((buffer) => WebAssembly.instantiate(buffer, imports))))
    .then(done, readyPromiseReject);
  return {}; // the exports come later, through `received`
};
