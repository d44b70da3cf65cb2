// The node program (zavo.js: the headless game, its scripts, the autoplay and the monkey in node)
// runs on V8's baseline compiler alone. A run is a second or so: compiling the hot functions
// again with the optimising tier (sqlite3_step, the parsers, the frame step) costs more than it
// saves, and on one core it runs beside the game. The page in the browser is left to the browser.
require('v8').setFlagsFromString('--no-wasm-dynamic-tiering');
require('v8').setFlagsFromString('--no-wasm-tier-up');
