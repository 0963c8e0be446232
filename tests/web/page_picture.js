// Writes the picture of a page's screenshot run (?shot=N) to a PNG file: the page draws
// its frames off screen and writes them into its own file system, read here.
// Usage: node page_picture.js PAGE_DIR QUERY OUT.png
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const {launch} = require('./browser.js');
const {servePage} = require('./page_server.js');

async function main() {
  const [page, query, out] = process.argv.slice(2);
  const server = await servePage(page);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dockside-web-picture-'));
  const context = await launch(profile);
  try {
    const tab = context.pages()[0] || (await context.newPage());
    await tab.goto(server.url + query);
    await tab.waitForFunction(() => window.docksideMainReturned || window.docksideFailure, null,
                              {timeout: 120000});
    const bytes = await tab.evaluate(() => {
      if (window.docksideFailure) throw new Error(window.docksideFailure);
      return Array.from(Module.FS.readFile('/tmp/dockside-shot.png'));
    });
    fs.writeFileSync(out, Buffer.from(bytes));
  } finally {
    await context.close();
    await server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main().catch((e) => {
  console.error(`web picture: FAILED: ${e.message}`);
  process.exit(1);
});
