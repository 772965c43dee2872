// A short engine match between tavlo-engine uci and a second UCI engine, refereed by chess.js:
// every move either engine returns is checked against the rules before it is played, and
// chess.js decides when a game is over. Writes the games as PGN and exits non-zero when an
// engine returns an illegal move, stops answering, crashes or quits with a failure status.
//
//   node match.mjs --tavlo PATH --pgn FILE [--level 3] [--games 10] [--seed 1]
//                  [--opponent PATH | --opponent-level N] [--opponent-movetime 20]
import { writeFileSync } from 'node:fs';
import { basename } from 'node:path';
import { parseArgs } from 'node:util';
import { Chess } from 'chess.js';
import { MatchFailure, UciEngine, engines, judge, playText } from './uci_client.mjs';

const { values: options } = parseArgs({
  options: {
    tavlo: { type: 'string' },
    level: { type: 'string', default: '3' },
    games: { type: 'string', default: '10' },
    seed: { type: 'string', default: '1' },
    opponent: { type: 'string' },
    'opponent-level': { type: 'string', default: '2' },
    'opponent-movetime': { type: 'string', default: '20' },
    pgn: { type: 'string' },
  },
});
if (!options.tavlo || !options.pgn) {
  console.error('usage: node match.mjs --tavlo PATH --pgn FILE [--opponent PATH | --opponent-level N]');
  process.exit(2);
}

// The info line tavlo-engine writes after each level, the last one just before bestmove; its
// line starts with the move answered.
const TavloInfo = /^info depth (\d+) score (cp|mate) (-?\d+) nodes (\d+) time (\d+) nps (\d+)( pv (\S+)(?: \S+)*)?$/;

const pgns = [];  // the games finished so far

// Seeded generator for the openings, so that every run plays the same ten games.
function random32(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Two to four random plies, different from every opening already used.
function chooseOpening(random, used) {
  for (;;) {
    const board = new Chess();
    const plies = 2 + Math.floor(random() * 3);
    for (let i = 0; i < plies; ++i) {
      const moves = board.moves({ verbose: true });
      board.move(moves[Math.floor(random() * moves.length)]);
    }
    const line = board.history({ verbose: true }).map((m) => m.lan).join(' ');
    if (!used.has(line)) {
      used.add(line);
      return board;
    }
  }
}

// Asks `engine` for its move in `board` and plays it there; throws when the move is not legal.
async function engineMove(engine, board, goCommand, checkInfo) {
  const moves = board.history({ verbose: true }).map((m) => m.lan);
  engine.send(`position startpos${moves.length ? ' moves ' + moves.join(' ') : ''}`);
  engine.send(goCommand);
  const lines = await engine.readUntil(/^bestmove\b/);
  const text = lines[lines.length - 1].split(/\s+/)[1] ?? '';
  const where = `${engine.name} in ${board.fen()} (after ${moves.join(' ') || 'no moves'})`;
  if (checkInfo) {
    // An info string that is not a refusal tells of a draw Tavlo declined to allow.
    const refusals = lines.filter((line) => line.startsWith('info string') && !line.startsWith('info string avoids'));
    if (refusals.length) throw new MatchFailure(`${where} refused the position: ${refusals.join('; ')}`);
    const info = lines.length >= 2 ? TavloInfo.exec(lines[lines.length - 2]) : null;
    if (!info) throw new MatchFailure(`${where}: no info line before bestmove: ${lines.join(' | ')}`);
    if (info[8] !== text) throw new MatchFailure(`${where}: pv ${info[8]} but bestmove ${text}`);
  }
  const played = playText(board, text);
  if (!played) throw new MatchFailure(`${where} answered the illegal move "${text}"`);
}

async function main() {
  const level = Number(options.level);
  const gameCount = Number(options.games);
  const started = Date.now();
  const tavlo = new UciEngine('Tavlo', options.tavlo, ['uci']);
  await tavlo.start([`setoption name Level value ${level}`]);
  if (tavlo.idName !== 'Tavlo') throw new MatchFailure(`tavlo-engine names itself "${tavlo.idName}"`);

  let opponent, opponentGo, opponentLabel;
  if (options.opponent) {
    opponent = new UciEngine(basename(options.opponent), options.opponent, []);
    await opponent.start(['setoption name Skill Level value 0', 'setoption name Threads value 1']);
    opponentGo = `go movetime ${Number(options['opponent-movetime'])}`;
    opponentLabel = `${opponent.idName} (Skill Level 0, ${opponentGo})`;
  } else {
    const other = Number(options['opponent-level']);
    opponent = new UciEngine(`Tavlo level ${other}`, options.tavlo, ['uci']);
    await opponent.start([`setoption name Level value ${other}`]);
    opponentGo = 'go movetime 20';
    opponentLabel = `Tavlo at level ${other}`;
  }

  const random = random32(Number(options.seed));
  const used = new Set();
  const score = { win: 0, draw: 0, loss: 0 };
  let totalPlies = 0;
  for (let game = 1; game <= gameCount; ++game) {
    const tavloWhite = game % 2 === 1;
    const board = chooseOpening(random, used);
    board.setComment('opening chosen at random');
    const openingPlies = board.history().length;
    await tavlo.send('ucinewgame');
    await tavlo.ready();
    await opponent.send('ucinewgame');
    await opponent.ready();

    let end = judge(board, openingPlies);
    const clock = 'wtime 60000 btime 60000 winc 0 binc 0';  // Tavlo's Level, not this clock, limits it
    while (!end) {
      const tavloToMove = (board.turn() === 'w') === tavloWhite;
      if (tavloToMove) await engineMove(tavlo, board, `go ${clock}`, true);
      else await engineMove(opponent, board, opponentGo, !options.opponent);
      end = judge(board, board.history().length);
    }

    const names = tavloWhite ? [`Tavlo level ${level}`, opponentLabel] : [opponentLabel, `Tavlo level ${level}`];
    board.setHeader('Event', 'Tavlo UCI match');
    board.setHeader('Site', 'tests/uci/match.mjs');
    board.setHeader('Date', new Date().toISOString().slice(0, 10).replaceAll('-', '.'));
    board.setHeader('Round', String(game));
    board.setHeader('White', names[0]);
    board.setHeader('Black', names[1]);
    board.setHeader('Result', end.result);
    board.setHeader('Termination', end.reason);
    pgns.push(board.pgn());

    const plies = board.history().length;
    totalPlies += plies;
    const tavloPoints = end.result === '1/2-1/2' ? 'draw' : (end.result === '1-0') === tavloWhite ? 'win' : 'loss';
    score[tavloPoints]++;
    console.log(`game ${game}: ${names[0]} - ${names[1]} ${end.result} (${end.reason}, ${plies} plies)`);
  }

  const tavloStatus = await tavlo.quit();
  const opponentStatus = await opponent.quit();
  writeFileSync(options.pgn, pgns.join('\n\n') + '\n');
  if (tavloStatus !== 0) throw new MatchFailure(`tavlo-engine ended with status ${tavloStatus} after quit`);
  if (!options.opponent && opponentStatus !== 0)
    throw new MatchFailure(`the second tavlo-engine ended with status ${opponentStatus} after quit`);
  const seconds = ((Date.now() - started) / 1000).toFixed(1);
  console.log(`Tavlo level ${level} vs ${opponentLabel}: +${score.win} =${score.draw} -${score.loss} in ` +
              `${gameCount} games, ${totalPlies} plies, ${seconds} s, no illegal move; PGN in ${options.pgn}`);
}

main().catch((error) => {
  console.error(error instanceof MatchFailure ? `match failed: ${error.message}` : error);
  for (const engine of engines) if (!engine.exited) engine.child.kill();
  if (pgns.length) writeFileSync(options.pgn, pgns.join('\n\n') + '\n');
  process.exit(1);
});
