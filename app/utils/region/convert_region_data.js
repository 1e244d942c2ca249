// Converts the china-area-data package (v5/data.json, MIT licence) into the
// region table of the region picker and the region code lookup:
//   {"86": {province code: name}, parent code: {child code: {"name", "alpha"}}}
// Run from a folder where china-area-data and pinyin-pro are installed:
//   node convert_region_data.js path/to/china-area-data/v5/data.json > region_data.json
const fs = require('fs');
const { pinyin } = require('pinyin-pro');

const source = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
// The city level of the four municipalities holds their urban area (and
// Chongqing's counties) under the names the picker shows.
const municipalities = {
  '110100': '北京城区', '120100': '天津城区', '310100': '上海城区', '500100': '重庆城区', '500200': '重庆郊县',
};

const alpha = (name) => {
  const first = pinyin(name, { pattern: 'first', toneType: 'none', type: 'array' })[0] || '';
  return first.toUpperCase();
};

const out = { '86': source['86'] };
for (const parent of Object.keys(source).filter((k) => k !== '86').sort()) {
  const children = {};
  for (const code of Object.keys(source[parent]).sort()) {
    const name = municipalities[code] || source[parent][code];
    children[code] = { name, alpha: alpha(name) };
  }
  out[parent] = children;
}
process.stdout.write(JSON.stringify(out) + '\n');
