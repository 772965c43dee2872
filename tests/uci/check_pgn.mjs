// Loads each PGN file given with chess.js's strict parser and replays it: every move must be
// written as chess.js writes it (check and mate marks included), the result must match the last
// position, and that position must be the one in NAME.fen beside the file (the first four
// fields, the en-passant square after any double step).
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const fourFields = (fen) => fen.trim().split(/\s+/).slice(0, 4).join(' ');

let failures = 0;
const fail = (file, why) => {
  console.error(`${file}: ${why}`);
  failures += 1;
};

for (const file of process.argv.slice(2)) {
  const text = readFileSync(file, 'utf8');
  const chess = new Chess();
  try {
    chess.loadPgn(text, { strict: true });
  } catch (error) {
    fail(file, `chess.js refuses it: ${error.message}`);
    continue;
  }
  const movetext = text.slice(text.indexOf('\n\n') + 2).trim().split(/\s+/);
  const result = movetext.pop();
  const written = movetext.filter((word) => !/^\d+\.(\.\.)?$/.test(word));
  const replayed = chess.history();
  if (written.join(' ') !== replayed.join(' '))
    fail(file, `moves written as "${written.join(' ')}", chess.js writes "${replayed.join(' ')}"`);
  let expectedResult = '*';
  if (chess.isCheckmate()) expectedResult = chess.turn() === 'w' ? '0-1' : '1-0';
  else if (chess.isStalemate()) expectedResult = '1/2-1/2';
  if (result !== expectedResult || chess.header().Result !== expectedResult)
    fail(file, `result ${result}, the last position gives ${expectedResult}`);
  const reached = fourFields(chess.fen({ forceEnpassantSquare: true }));
  const expected = fourFields(readFileSync(file.replace(/\.pgn$/, '.fen'), 'utf8'));
  if (reached !== expected) fail(file, `replayed to ${reached}, the game ended at ${expected}`);
}
const games = process.argv.length - 2;
console.log(`check_pgn: ${games - failures} of ${games} games read and replayed alike`);
process.exit(failures === 0 && games > 0 ? 0 : 1);
