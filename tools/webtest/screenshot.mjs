// A picture of the browser build at a phone's size: the page (served on 127.0.0.1:PORT, default
// 8080, e.g. by scripts/run-web.sh) in Debian's headless Chromium, 4 seconds after its first frame.
//   node screenshot.mjs WIDTH HEIGHT DEVICE_PIXEL_RATIO OUT.png [QUERY]
import puppeteer from 'puppeteer-core';
const [w, h, dsf, out, query] = process.argv.slice(2);
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader']});
const page = await browser.newPage();
await page.setViewport({width: +w, height: +h, isMobile: true, hasTouch: true, deviceScaleFactor: +dsf});
const lines = [];
page.on('console', m => lines.push(m.text()));
await page.goto(`http://127.0.0.1:${process.env.PORT || 8080}/index.html?` + (query || ''));
const t0 = Date.now();
while (!lines.some(l => /first frame/.test(l)) && Date.now() - t0 < 30000) await new Promise(r => setTimeout(r, 50));
await new Promise(r => setTimeout(r, 4000));
await page.screenshot({path: out});
console.log(lines.filter(l => /first frame|error/i.test(l)).join('\n'));
await browser.close();
