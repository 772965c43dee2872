// The project's UCI client: an engine in a child process, read line by line, for the scripts
// of this directory.
import { spawn } from 'node:child_process';

export const AnswerTimeoutMs = 30000;
export const PlyCap = 300;  // a game still going after this many plies is scored as a draw

export class MatchFailure extends Error {}

export const engines = [];  // every engine started, for the scripts to stop when they fail

// A UCI engine in a child process, read line by line.
export class UciEngine {
  constructor(name, command, args) {
    this.name = name;
    this.lines = [];
    this.waiting = null;
    this.exited = null;
    this.stderr = '';
    this.child = spawn(command, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    engines.push(this);
    let partial = '';
    this.child.stdout.setEncoding('utf8');
    this.child.stdout.on('data', (chunk) => {
      partial += chunk;
      const parts = partial.split('\n');
      partial = parts.pop();
      for (const line of parts) this.lines.push(line.replace(/\r$/, ''));
      this.wake();
    });
    this.child.stderr.setEncoding('utf8');
    this.child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.child.on('error', (error) => { this.exited = `could not be started: ${error.message}`; this.wake(); });
    this.child.on('exit', (code, signal) => {
      this.exited = signal ? `was killed by ${signal}` : `exited with status ${code}`;
      this.exitCode = code;
      this.wake();
    });
    this.child.stdin.on('error', () => {});  // a dead engine is reported by the reads
  }

  wake() {
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve();
    }
  }

  send(line) {
    if (!this.exited) this.child.stdin.write(line + '\n');
  }

  // Reads lines until one matches `pattern`; answers all lines read, the matching one last.
  async readUntil(pattern, timeoutMs = AnswerTimeoutMs) {
    const seen = [];
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      while (this.lines.length > 0) {
        const line = this.lines.shift();
        seen.push(line);
        if (pattern.test(line)) return seen;
      }
      if (this.exited) throw new MatchFailure(`${this.name} ${this.exited}${this.stderr ? ': ' + this.stderr.trim() : ''}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new MatchFailure(`${this.name} gave no line matching ${pattern} within ${timeoutMs} ms`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, left);
        this.waiting = () => { clearTimeout(timer); resolve(); };
      });
    }
  }

  async start(setOptions) {
    this.send('uci');
    const handshake = await this.readUntil(/^uciok$/);
    const id = handshake.find((line) => line.startsWith('id name '));
    this.idName = id ? id.slice(8) : this.name;
    for (const option of setOptions) this.send(option);
    await this.ready();
  }

  async ready() {
    this.send('isready');
    await this.readUntil(/^readyok$/);
  }

  async quit() {
    this.send('quit');
    if (!this.exited) await new Promise((resolve) => this.child.once('exit', resolve));
    return this.exitCode;
  }
}

// How chess.js judges the position, or null while the game goes on.
export function judge(board, plies) {
  if (board.isCheckmate()) return { result: board.turn() === 'w' ? '0-1' : '1-0', reason: 'checkmate' };
  if (board.isStalemate()) return { result: '1/2-1/2', reason: 'stalemate' };
  if (board.isInsufficientMaterial()) return { result: '1/2-1/2', reason: 'insufficient material' };
  if (board.isThreefoldRepetition()) return { result: '1/2-1/2', reason: 'threefold repetition' };
  if (board.isDrawByFiftyMoves()) return { result: '1/2-1/2', reason: '50-move rule' };
  if (plies >= PlyCap) return { result: '1/2-1/2', reason: `${PlyCap}-ply limit` };
  return null;
}

// Plays the coordinate move `text` on the chess.js board; answers the move, or null when it is
// not legal there.
export function playText(board, text) {
  const match = /^([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(text);
  if (!match) return null;
  let played = null;
  try {
    played = board.move({ from: match[1], to: match[2], promotion: match[3] || undefined });
  } catch {
    return null;
  }
  // chess.js would quietly make a queen of a promotion given without its piece.
  if (played.lan !== text) {
    board.undo();
    return null;
  }
  return played;
}
