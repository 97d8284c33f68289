// Renders the project's own pictures in headless Chromium and saves them as
// JPEG: the preview picture of the asset server (assets/tovrel.jpg, from
// assets/preview-card.html), the pictures of the showcase example
// (examples/pictures/) and the small pictures of the browser test fixtures
// (browser/fixtures/pictures/). The outputs are committed; run this again
// only to change them:  node browser/tools/make-pictures.mjs
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, ROOT } from '../lib/harness.mjs';

const font = "'Noto Sans CJK KR', 'Noto Serif CJK KR', sans-serif";
const serif = "'Noto Serif CJK KR', serif";

function svgPage(width, height, body) {
  return `<!DOCTYPE html><html><head><meta charset="UTF-8"><style>
    html, body { margin: 0; width: ${width}px; height: ${height}px; overflow: hidden; }
  </style></head><body>
  <svg width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${body}</svg>
  </body></html>`;
}

const pictures = [
  {
    out: 'assets/tovrel.jpg', width: 1200, height: 630,
    file: 'assets/preview-card.html',
  },
  {
    // An old printed page: the title in hanja and the first letters.
    out: 'examples/pictures/hunminjeongeum.jpg', width: 240, height: 320,
    html: svgPage(240, 320, `
      <rect width="240" height="320" fill="#e9dcc0"/>
      <rect x="14" y="14" width="212" height="292" fill="none" stroke="#6b4a2b" stroke-width="3"/>
      <rect x="20" y="20" width="200" height="280" fill="none" stroke="#6b4a2b" stroke-width="1"/>
      <g stroke="#a88b64" stroke-width="1">
        <line x1="70" y1="20" x2="70" y2="300"/><line x1="120" y1="20" x2="120" y2="300"/>
        <line x1="170" y1="20" x2="170" y2="300"/>
      </g>
      <g font-family="${serif}" fill="#2b1d10" text-anchor="middle">
        <g font-size="36" font-weight="bold">
          <text x="195" y="70">訓</text><text x="195" y="120">民</text>
          <text x="195" y="170">正</text><text x="195" y="220">音</text>
        </g>
        <g font-size="30">
          <text x="145" y="70">ㄱ</text><text x="145" y="115">ㄴ</text><text x="145" y="160">ㄷ</text>
          <text x="95" y="70">ㅏ</text><text x="95" y="115">ㅓ</text><text x="95" y="160">ㅗ</text>
          <text x="45" y="70">ㆍ</text><text x="45" y="115">ㅡ</text><text x="45" y="160">ㅣ</text>
        </g>
      </g>
      <rect x="150" y="240" width="40" height="40" fill="none" stroke="#b22222" stroke-width="3"/>
      <text x="170" y="268" font-family="${serif}" font-size="20" fill="#b22222" text-anchor="middle">印</text>`),
  },
  {
    // Square, so that the circular cut of the showcase keeps the letters.
    out: 'examples/pictures/hangul.jpg', width: 240, height: 240,
    html: svgPage(240, 240, `
      <defs><radialGradient id="g" cx="50%" cy="40%" r="70%">
        <stop offset="0" stop-color="#fff6d8"/><stop offset="1" stop-color="#f2b84b"/>
      </radialGradient></defs>
      <rect width="240" height="240" fill="url(#g)"/>
      <text x="120" y="150" font-family="${font}" font-size="88" font-weight="bold"
            fill="#1d3f72" text-anchor="middle">한글</text>
      <text x="120" y="195" font-family="${font}" font-size="20" fill="#1d3f72"
            text-anchor="middle">ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ</text>`),
  },
  {
    // A palace gate below a mountain.
    out: 'examples/pictures/gyeongbokgung.jpg', width: 320, height: 220,
    html: svgPage(320, 220, `
      <rect width="320" height="220" fill="#cfe6f7"/>
      <path d="M0 150 L70 70 L120 110 L170 50 L240 120 L280 90 L320 130 L320 220 L0 220 Z" fill="#7d9a6b"/>
      <rect x="0" y="170" width="320" height="50" fill="#d8c9a8"/>
      <rect x="60" y="150" width="200" height="30" fill="#b0413e"/>
      <g fill="#7a2a27">
        <rect x="80" y="120" width="10" height="40"/><rect x="130" y="120" width="10" height="40"/>
        <rect x="180" y="120" width="10" height="40"/><rect x="230" y="120" width="10" height="40"/>
      </g>
      <path d="M40 122 Q160 92 280 122 L262 108 Q160 80 58 108 Z" fill="#3b3b3b"/>
      <path d="M70 104 Q160 60 250 104 L236 92 Q160 54 84 92 Z" fill="#4a4a4a"/>
      <rect x="100" y="104" width="120" height="6" fill="#2f7d5c"/>
      <rect x="135" y="160" width="50" height="20" rx="10" fill="#3b2412"/>
      <text x="160" y="210" font-family="${font}" font-size="16" fill="#3b2412"
            text-anchor="middle">경복궁</text>`),
  },
  {
    // Night towers by the river, for the circular picture of family.lst.
    out: 'examples/pictures/seoul.jpg', width: 240, height: 240,
    html: svgPage(240, 240, `
      <rect width="240" height="240" fill="#1b2a4a"/>
      <circle cx="185" cy="50" r="18" fill="#f6e7a1"/>
      <path d="M0 150 L40 110 L80 135 L130 95 L180 130 L240 105 L240 240 L0 240 Z" fill="#2c3e5e"/>
      <g fill="#3d5580">
        <rect x="20" y="120" width="26" height="70"/><rect x="52" y="100" width="30" height="90"/>
        <rect x="150" y="110" width="28" height="80"/><rect x="184" y="125" width="36" height="65"/>
      </g>
      <rect x="112" y="60" width="8" height="130" fill="#c9d3e3"/>
      <ellipse cx="116" cy="80" rx="16" ry="7" fill="#e05a47"/>
      <g fill="#ffd966">
        <rect x="26" y="130" width="5" height="5"/><rect x="36" y="150" width="5" height="5"/>
        <rect x="58" y="112" width="5" height="5"/><rect x="70" y="140" width="5" height="5"/>
        <rect x="156" y="122" width="5" height="5"/><rect x="192" y="140" width="5" height="5"/>
      </g>
      <rect x="0" y="190" width="240" height="50" fill="#24446e"/>
      <path d="M0 205 Q60 198 120 205 T240 205" stroke="#7fa7d9" stroke-width="2" fill="none"/>
      <text x="120" y="228" font-family="${font}" font-size="18" fill="#e8eef8" text-anchor="middle">서울</text>`),
  },
  {
    out: 'browser/fixtures/pictures/round.jpg', width: 96, height: 96,
    html: svgPage(96, 96, `
      <rect width="96" height="96" fill="#2f6db5"/>
      <circle cx="48" cy="48" r="30" fill="#ffd23f"/>
      <text x="48" y="58" font-family="${font}" font-size="28" text-anchor="middle" fill="#2f6db5">원</text>`),
  },
  {
    out: 'browser/fixtures/pictures/square.jpg', width: 120, height: 80,
    html: svgPage(120, 80, `
      <rect width="120" height="80" fill="#3c8d5a"/>
      <rect x="20" y="15" width="80" height="50" fill="#f4f1e8"/>
      <text x="60" y="50" font-family="${font}" font-size="24" text-anchor="middle" fill="#3c8d5a">네모</text>`),
  },
];

const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  for (const p of pictures) {
    await page.setViewportSize({ width: p.width, height: p.height });
    if (p.file) await page.goto('file://' + path.join(ROOT, p.file));
    else await page.setContent(p.html);
    await page.evaluate(() => document.fonts.ready);
    const out = path.join(ROOT, p.out);
    fs.mkdirSync(path.dirname(out), { recursive: true });
    await page.screenshot({ path: out, type: 'jpeg', quality: 88 });
    console.log(`${p.out}: ${fs.statSync(out).size} bytes`);
  }
} finally {
  await browser.close();
}
