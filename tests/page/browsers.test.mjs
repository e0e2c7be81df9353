// The oldest browsers the page runs in, held: every script the page and its
// host hand a browser (the page's own, the service worker, the program's
// glue as WebAssembly and as JavaScript) is read by ESLint for syntax no
// newer than those browsers read (ECMAScript 2021: Safari 15) and checked by
// eslint-plugin-compat for browser features that they lack. Below these the
// page's own message says that it cannot run.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import compat from 'eslint-plugin-compat';

export const oldest = ['chrome >= 109', 'edge >= 109', 'firefox >= 115', 'safari >= 15', 'ios_saf >= 15'];

const folder = path.resolve(
  process.env.DIAGONALA_PAGE || fileURLToPath(new URL('../../build-web', import.meta.url)));

test('every script of the page runs in the oldest browsers named', async () => {
  const eslint = new ESLint({
    cwd: folder,
    overrideConfigFile: true,
    overrideConfig: {
      files: ['**/*.js'],
      languageOptions: { ecmaVersion: 2021, sourceType: 'script' },
      plugins: { compat },
      settings: {
        browsers: oldest,
        // Used only where the browser has them; the page works without.
        polyfills: ['trustedTypes'],
      },
      rules: { 'compat/compat': 'error' },
    },
  });
  // The scripts inside the page, as built: the program's glue and the
  // page's own; then the files a host serves beside it.
  const page = await readFile(path.join(folder, 'index.html'), 'utf8');
  const inside = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((match) => match[1]);
  const named = (await readFile(new URL('../../web/index.html', import.meta.url), 'utf8')).match(/<script src=/g).length;
  assert.equal(inside.length, named, 'the scripts inside the page: every one that web/index.html names');
  const results = [];
  for (const [at, text] of inside.entries())
    results.push(...await eslint.lintText(text, { filePath: path.join(folder, `index.html-script-${at + 1}.js`) }));
  results.push(...await eslint.lintFiles(['sw.js', 'diagonala-js.js']));
  const found = results.flatMap((result) =>
    result.messages.map((m) => `${path.basename(result.filePath)}:${m.line}:${m.column}: ${m.message}`));
  assert.deepEqual(found, []);
});
