// Debian's Chromium, headless, drawing WebGL2 in software (SwiftShader), with a browser
// profile of the caller's (kept between launches: that is the page's storage).
'use strict';
const {execFileSync} = require('child_process');
const {chromium} = require('playwright-core');

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH: install it (scripts/setup --web)');
}

const flags = [
  '--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
  '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
  '--disable-sync', '--no-first-run', '--no-default-browser-check', '--mute-audio',
  '--disable-features=Translate,MediaRouter',
];

// A phone held upright: 540 by 960 CSS pixels at a device-pixel ratio of 1, touch.
// `more`: further switches (a browser without WebGL: --disable-3d-apis).
function launch(profileDir, {width = 540, height = 960, scale = 1, more = []} = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: flags.concat(more),
    viewport: {width, height},
    deviceScaleFactor: scale,
    hasTouch: true,
    isMobile: false,
  });
}

module.exports = {launch, chromiumPath, flags};
