// Measures the strength of Tavlo's levels on the scale of stockfish's UCI_Elo. Two commands:
//
//   node calibrate.mjs play --tavlo PATH --stockfish PATH --out DIR --white A --black B
//                           [--games 2] [--seed 1]
//     plays GAMES games between players A and B from balanced openings, the colours alternating,
//     refereed by chess.js; each game goes to DIR/games.pgn and a line of DIR/results.jsonl.
//   node calibrate.mjs rate --out DIR
//     fits one rating to every player that has no fixed one, from all the results in DIR, and
//     prints the table of Tavlo's levels.
//
// A player is "tavlo:L" (Tavlo at Level L, each move a whole `go depth L`), "elo:E" (stockfish
// with UCI_LimitStrength at UCI_Elo E: a fixed point of the scale) or "skill:S:D" (stockfish at
// Skill Level S, each move `go depth D`: the anchors below the lowest UCI_Elo, rated by their own
// games against the fixed points).
import { appendFileSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { Chess } from 'chess.js';
import { MatchFailure, UciEngine, engines, judge, playText } from './uci_client.mjs';

const { positionals, values: options } = parseArgs({
  allowPositionals: true,
  options: {
    tavlo: { type: 'string' },
    stockfish: { type: 'string', default: '/usr/games/stockfish' },
    out: { type: 'string' },
    white: { type: 'string' },
    black: { type: 'string' },
    games: { type: 'string', default: '2' },
    seed: { type: 'string', default: '1' },
  },
});

const AnchorMovetimeMs = 100;
const WinMargin = 800;  // centipawns both engines must see for one side, six plies running,
const WinPlies = 6;     // to adjudicate the game to that side
const DrawFrom = 120;   // from this ply on, both scores within DrawMargin for DrawPlies plies
const DrawMargin = 15;  // adjudicate a draw
const DrawPlies = 12;
const MoveTimeoutMs = 15 * 60 * 1000;  // level 8 can think for minutes

// Balanced openings, each played once with either colour.
const Openings = [
  'e2e4 e7e5 g1f3 b8c6 f1b5 a7a6', 'e2e4 e7e5 g1f3 b8c6 f1c4 f8c5', 'e2e4 c7c5 g1f3 d7d6 d2d4 c5d4',
  'e2e4 c7c5 b1c3 b8c6 g2g3 g7g6', 'e2e4 e7e6 d2d4 d7d5 b1c3 g8f6', 'e2e4 c7c6 d2d4 d7d5 e4e5 c8f5',
  'd2d4 d7d5 c2c4 e7e6 b1c3 g8f6', 'd2d4 d7d5 c2c4 c7c6 g1f3 g8f6', 'd2d4 g8f6 c2c4 g7g6 b1c3 f8g7',
  'd2d4 g8f6 c2c4 e7e6 b1c3 f8b4', 'c2c4 e7e5 b1c3 g8f6 g1f3 b8c6', 'g1f3 d7d5 g2g3 g8f6 f1g2 e7e6',
  'e2e4 e7e5 g1f3 g8f6 f3e5 d7d6', 'e2e4 d7d6 d2d4 g8f6 b1c3 g7g6', 'd2d4 d7d5 g1f3 g8f6 c1f4 e7e6',
  'e2e4 e7e5 b1c3 g8f6 f2f4 d7d5',
];

// Per-player setup and the go command for each move.
function playerSetup(label) {
  const [kind, a, b] = label.split(':');
  if (kind === 'tavlo')
    return { command: options.tavlo, args: ['uci'], set: [`setoption name Level value ${a}`], go: `go depth ${a}` };
  if (kind === 'elo')
    return {
      command: options.stockfish, args: [],
      set: ['setoption name Threads value 1', 'setoption name UCI_LimitStrength value true', `setoption name UCI_Elo value ${a}`],
      go: `go movetime ${AnchorMovetimeMs}`,
    };
  if (kind === 'skill')
    return { command: options.stockfish, args: [], set: ['setoption name Threads value 1', `setoption name Skill Level value ${a}`], go: `go depth ${b}` };
  throw new MatchFailure(`unknown player ${label}`);
}

// The last score an engine gave before its bestmove, in centipawns from White's view.
function whiteScore(lines, whiteToMove) {
  for (let i = lines.length - 1; i >= 0; --i) {
    const match = / score (cp|mate) (-?\d+)/.exec(lines[i]);
    if (!match) continue;
    const value = match[1] === 'mate' ? Math.sign(Number(match[2]) || -1) * 100000 : Number(match[2]);
    return whiteToMove ? value : -value;
  }
  return null;
}

async function playGames() {
  mkdirSync(options.out, { recursive: true });
  const labels = [options.white, options.black];
  const players = labels.map((label) => ({ label, setup: playerSetup(label) }));
  for (const player of players) {
    player.engine = new UciEngine(player.label, player.setup.command, player.setup.args);
    await player.engine.start(player.setup.set);
  }
  const first = Number(options.seed) % Openings.length;
  for (let game = 0; game < Number(options.games); ++game) {
    const opening = Openings[(first + Math.floor(game / 2)) % Openings.length];
    const [white, black] = game % 2 === 0 ? players : [players[1], players[0]];
    const board = new Chess();
    for (const text of opening.split(' ')) playText(board, text);
    for (const player of players) {
      player.engine.send('ucinewgame');
      await player.engine.ready();
      player.seconds = 0;
      player.moves = 0;
    }
    const scores = [];  // both engines' last scores, from White's view, one per ply
    let end = null;
    while (!(end = judge(board, board.history().length))) {
      const mover = board.turn() === 'w' ? white : black;
      const moves = board.history({ verbose: true }).map((m) => m.lan);
      mover.engine.send(`position startpos moves ${moves.join(' ')}`);
      const started = Date.now();
      mover.engine.send(mover.setup.go);
      const lines = await mover.engine.readUntil(/^bestmove\b/, MoveTimeoutMs);
      mover.seconds += (Date.now() - started) / 1000;
      mover.moves += 1;
      const text = lines[lines.length - 1].split(/\s+/)[1] ?? '';
      if (!playText(board, text)) throw new MatchFailure(`${mover.label} played the illegal ${text} in ${board.fen()}`);
      scores.push(whiteScore(lines, board.turn() === 'b'));
      end = adjudicate(scores);
      if (end) break;
    }
    board.setHeader('Event', 'Tavlo calibration');
    board.setHeader('Round', String(game + 1));
    board.setHeader('White', white.label);
    board.setHeader('Black', black.label);
    board.setHeader('Result', end.result);
    board.setHeader('Termination', end.reason);
    appendFileSync(join(options.out, 'games.pgn'), board.pgn() + '\n\n');
    const record = {
      white: white.label, black: black.label, result: end.result, reason: end.reason, plies: board.history().length,
      moves: board.history({ verbose: true }).map((m) => m.lan).join(' '),
    };
    for (const player of players)
      if (player.label.startsWith('tavlo:')) record.tavloSecondsPerMove = player.seconds / Math.max(player.moves, 1);
    appendFileSync(join(options.out, 'results.jsonl'), JSON.stringify(record) + '\n');
    console.log(`${white.label} - ${black.label} ${end.result} (${end.reason}, ${record.plies} plies)`);
  }
  for (const player of players) await player.engine.quit();
}

// A clear result once both engines agree on it for long enough; null while the game goes on.
function adjudicate(scores) {
  const last = (count) => (scores.length >= count ? scores.slice(-count) : null);
  const both = last(WinPlies);  // the last plies hold each engine's view at least three times
  if (both && both.every((s) => s !== null && s >= WinMargin)) return { result: '1-0', reason: 'adjudicated: White clearly ahead' };
  if (both && both.every((s) => s !== null && s <= -WinMargin)) return { result: '0-1', reason: 'adjudicated: Black clearly ahead' };
  const quiet = last(DrawPlies);
  if (scores.length >= DrawFrom && quiet && quiet.every((s) => s !== null && Math.abs(s) <= DrawMargin))
    return { result: '1/2-1/2', reason: 'adjudicated: level for long' };
  return null;
}

// The fixed points of the scale: stockfish's UCI_Elo values.
function fixedRating(label) {
  const [kind, elo] = label.split(':');
  return kind === 'elo' ? Number(elo) : null;
}

// Solves the small linear system a x = b in place (Gaussian elimination with pivoting).
function solve(a, b) {
  const n = b.length;
  for (let i = 0; i < n; ++i) {
    let pivot = i;
    for (let r = i + 1; r < n; ++r) if (Math.abs(a[r][i]) > Math.abs(a[pivot][i])) pivot = r;
    [a[i], a[pivot]] = [a[pivot], a[i]];
    [b[i], b[pivot]] = [b[pivot], b[i]];
    for (let r = i + 1; r < n; ++r) {
      const f = a[r][i] / a[i][i];
      for (let c = i; c < n; ++c) a[r][c] -= f * a[i][c];
      b[r] -= f * b[i];
    }
  }
  const x = new Array(n).fill(0);
  for (let i = n - 1; i >= 0; --i) {
    let sum = b[i];
    for (let c = i + 1; c < n; ++c) sum -= a[i][c] * x[c];
    x[i] = sum / a[i][i];
  }
  return x;
}

// The maximum-likelihood ratings of the logistic model (a draw as half a win each way), with
// the standard error of each from the inverse of the information matrix. Players joined to no
// fixed point are left out.
function fitRatings(games) {
  const names = [...new Set(games.flatMap((g) => [g.white, g.black]))].filter((s) => fixedRating(s) === null);
  const index = new Map(names.map((name, i) => [name, i]));
  const rating = (label, x) => fixedRating(label) ?? x[index.get(label)];
  const k = Math.log(10) / 400;
  let x = names.map(() => 1200);
  let info = null;
  for (let iteration = 0; iteration < 100; ++iteration) {
    const gradient = names.map(() => 0);
    info = names.map(() => names.map(() => 0));
    for (const g of games) {
      const s = g.result === '1-0' ? 1 : g.result === '0-1' ? 0 : 0.5;
      const p = 1 / (1 + Math.pow(10, (rating(g.black, x) - rating(g.white, x)) / 400));
      const w = k * k * p * (1 - p);
      const iw = index.get(g.white), ib = index.get(g.black);
      if (iw !== undefined) { gradient[iw] += k * (s - p); info[iw][iw] += w; }
      if (ib !== undefined) { gradient[ib] -= k * (s - p); info[ib][ib] += w; }
      if (iw !== undefined && ib !== undefined) { info[iw][ib] -= w; info[ib][iw] -= w; }
    }
    // A small prior (one draw's worth against 1200) keeps a player with only wins or losses finite.
    names.forEach((_, i) => { gradient[i] += k * 0.25 * (1200 - x[i]) / 400; info[i][i] += k * k * 0.25; });
    const step = solve(info.map((row) => [...row]), [...gradient]);
    x = x.map((v, i) => v + Math.max(-200, Math.min(200, step[i])));
    if (step.every((d) => Math.abs(d) < 0.01)) break;
  }
  const errors = names.map((_, i) => {
    const unit = names.map((__, j) => (j === i ? 1 : 0));
    return Math.sqrt(solve(info.map((row) => [...row]), unit)[i]);
  });
  return new Map(names.map((name, i) => [name, { elo: x[i], error: errors[i] }]));
}

// Tavlo plays every level the same way: a game between two levels that repeats one already
// played tells nothing new, and is counted once.
function distinctGames(games) {
  const seen = new Set();
  return games.filter((g) => {
    if (!g.white.startsWith('tavlo:') || !g.black.startsWith('tavlo:')) return true;
    const key = `${g.white} ${g.black} ${g.moves}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

function rate() {
  const lines = readFileSync(join(options.out, 'results.jsonl'), 'utf8').trim().split('\n');
  const games = distinctGames(lines.map((line) => JSON.parse(line)));
  const ratings = fitRatings(games);
  const rows = [...ratings.entries()].sort(([a], [b]) => a.localeCompare(b, 'en', { numeric: true }));
  console.log('| Player | Elo ± 95 % | games | seconds a move |');
  console.log('|---|---|---|---|');
  for (const [name, { elo, error }] of rows) {
    const played = games.filter((g) => g.white === name || g.black === name);
    const timed = played.filter((g) => g.tavloSecondsPerMove !== undefined);
    const seconds = name.startsWith('tavlo:') && timed.length ? (timed.reduce((sum, g) => sum + g.tavloSecondsPerMove, 0) / timed.length).toFixed(2) : '';
    console.log(`| ${name} | ${Math.round(elo)} ± ${Math.round(1.96 * error)} | ${played.length} | ${seconds} |`);
  }
}

async function main() {
  if (!options.out || !['play', 'rate'].includes(positionals[0])) {
    console.error('usage: node calibrate.mjs play|rate --out DIR [--tavlo PATH --white A --black B]');
    process.exit(2);
  }
  if (positionals[0] === 'rate') return rate();
  if (!options.white || !options.black) throw new MatchFailure('play needs --white and --black');
  await playGames();
}

main().catch((error) => {
  console.error(error instanceof MatchFailure ? `calibration failed: ${error.message}` : error);
  for (const engine of engines) if (!engine.exited) engine.child.kill();
  process.exit(1);
});
