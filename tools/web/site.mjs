// Serves the web build's site folder on 127.0.0.1 (tools/web/serve.py on a free port) for the
// browser test and the benchmark; stop() ends the server.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

// With `plain`, Python's own `python3 -m http.server` serves the folder instead, as a folder that
// tools/publish wrote is served by any static host (nothing precompressed is sent).
export function serve(site, { plain = false } = {}) {
  const script = join(dirname(fileURLToPath(import.meta.url)), 'serve.py');
  const args = plain
    ? ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0']
    : [script, site, '--port', '0'];
  const child = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('the site server did not start')), 10000);
    child.on('exit', (code) => reject(new Error(`the site server stopped (status ${code})`)));
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/(http:\/\/\S+\/)/);
      if (!m) return;
      clearTimeout(timer);
      resolve({ url: m[1], stop: () => child.kill() });
    });
  });
}
