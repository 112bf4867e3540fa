// Plays the browser build (build/web) in Debian's headless Chromium with real touch events, as
// a player's finger would, against the local HTTPS collector:
//   1. the first visit shows the title of level 1; a finger held on the screen plays level 1
//      to its completion and is lifted;
//   2. the events of that play reach the collector, each once;
//   3. reloading the page shows the title of level 2 (the stored progress), and a visit with
//      ?seconds=1 reports it in its summary line.
//   4. a visit with ?lang=fr shows the texts in French.
// Screenshots of the titles are written to the output folder. Everything is served on loopback.
//
//   node browser_test.mjs --web build/web --collector build/test/tools/collector/crowdrunner-collector
//                         --source . --out DIR
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, value, i, all) => {
  if (value.startsWith('--')) pairs.push([value.slice(2), all[i + 1]]);
  return pairs;
}, []));
for (const required of ['web', 'collector', 'source', 'out'])
  if (!args[required]) throw new Error(`--${required} is required`);
fs.mkdirSync(args.out, {recursive: true});
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'crowdrunner-web-'));

const results = [];
const startedAt = Date.now();
function check(name, ok, detail = '') {
  results.push({name, ok});
  console.log(`${((Date.now() - startedAt) / 1000).toFixed(1)} s ${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const sleep = ms => new Promise(r => setTimeout(r, ms));

// The page, served from loopback with the types a browser needs.
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream'};
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
  const file = path.join(args.web, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  fs.readFile(file, (err, data) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    res.end(data);
  });
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

// The collector with a fresh certificate; the browser trusts exactly that key.
execFileSync(path.join(args.source, 'tools/collector/make-test-cert.sh'), [work]);
const store = path.join(work, 'events.jsonl');
const collector = spawn(args.collector, ['--cert', path.join(work, 'cert.pem'), '--key',
  path.join(work, 'key.pem'), '--port', '0', '--store', store, '--allow-origin', origin],
  {stdio: ['ignore', 'pipe', 'ignore']});
const collectorAddress = await new Promise((resolve, reject) => {
  collector.stdout.on('data', chunk => {
    const m = /listening (\S+)/.exec(chunk.toString());
    if (m) resolve(m[1]);
  });
  collector.on('exit', code => reject(new Error(`the collector exited (${code})`)));
});
const spki = execFileSync('sh', ['-c', `openssl x509 -in '${work}/cert.pem' -pubkey -noout |
  openssl pkey -pubin -outform der | openssl dgst -sha256 -binary | base64`]).toString().trim();

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'),
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         `--ignore-certificate-errors-spki-list=${spki}`],
});
const page = await browser.newPage();
await page.setViewport({width: 540, height: 960, isMobile: true, hasTouch: true});
const consoleLines = [];
page.on('console', m => consoleLines.push(m.text()));
page.on('pageerror', e => consoleLines.push('pageerror: ' + e.message));

async function waitForLine(pattern, timeoutMs, from = 0) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const line = consoleLines.slice(from).find(l => pattern.test(l));
    if (line) return line;
    await sleep(100);
  }
  return null;
}
const cdp = await page.createCDPSession();
const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
const game = `${origin}/?collector=${collectorAddress}`;

try {
  // 1. Level 1 with a held finger.
  let mark = consoleLines.length;
  await page.goto(game);
  check('the first visit draws its first frame', !!await waitForLine(/first frame drawn/, 60000, mark));
  await sleep(1500);
  await page.screenshot({path: path.join(args.out, 'web-title-level01.png')});
  mark = consoleLines.length;
  await touch('touchStart', [{x: 270, y: 640, id: 1}]);
  const started = await waitForLine(/Game::GameStart/, 10000, mark);
  check('a touch starts level 1', !!started);
  const won = await waitForLine(/Game::LevelCompleted/, 150000, mark);
  await touch('touchEnd', []);
  check('holding the finger completes level 1', !!won,
        won ? '' : consoleLines.slice(-5).join(' | '));

  // 2. The events reach the collector (the page sends every 5 seconds).
  let names = [];
  for (let i = 0; i < 150 && !names.includes('level_completed'); ++i) {
    await sleep(200);
    names = fs.existsSync(store) ? fs.readFileSync(store, 'utf8').trim().split('\n')
                                       .filter(Boolean).map(l => JSON.parse(l).event.name) : [];
  }
  check('the play\'s events reach the collector',
        ['level_start', 'level_completed'].every(n => names.includes(n)), names.join(','));
  const ids = fs.existsSync(store) ? fs.readFileSync(store, 'utf8').trim().split('\n')
                                         .filter(Boolean).map(l => JSON.parse(l).event.event_id) : [];
  check('each event arrives once', ids.length > 0 && new Set(ids).size === ids.length,
        `${ids.length} events`);

  // 3. A reload shows level 2.
  await sleep(1000);  // the data folder is stored every half second
  mark = consoleLines.length;
  await page.reload();
  check('the reload draws its first frame', !!await waitForLine(/first frame drawn/, 60000, mark));
  await sleep(1500);
  await page.screenshot({path: path.join(args.out, 'web-title-level02.png')});
  mark = consoleLines.length;
  await page.goto(`${game}&seconds=1`);
  const summary = await waitForLine(/^\{"scene"/, 60000, mark);
  check('the stored progress is level 2', !!summary && /"levelId":"02"/.test(summary),
        summary || 'no summary line');

  // 4. The URL's language goes before the browser's.
  mark = consoleLines.length;
  await page.goto(`${game}&lang=fr&seconds=1`);
  const french = await waitForLine(/first frame drawn/, 60000, mark);
  check('lang=fr shows the texts in French', !!french && /texts in "fr"/.test(french),
        french || 'no first frame');

} finally {
  await browser.close();
  collector.kill();
  server.close();
}

if (process.env.CROWDRUNNER_WEBTEST_LOG) fs.writeFileSync(process.env.CROWDRUNNER_WEBTEST_LOG, consoleLines.join('\n'));
const failed = results.filter(r => !r.ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
