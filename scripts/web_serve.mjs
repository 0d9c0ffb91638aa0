// Serves the browser build over HTTP: the page's files at the top of its folder (the
// .html, .js, .wasm and .data files) and nothing else of the build tree.
//   node scripts/web_serve.mjs [DIR] [--port N] [--host ADDRESS]
// Binds 127.0.0.1 unless --host says otherwise: --host 0.0.0.0 shows the game to every
// machine on the network (a phone on the same Wi-Fi), which is a choice to make knowingly.
// The web test imports serve() to run the same server on a free port.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

// Starts serving root; resolves to the listening server once it is bound.
export function serve(root, { port = 8080, host = '127.0.0.1' } = {}) {
  const base = fs.realpathSync(path.resolve(root));
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name === '/') name = '/index.html';
    // One plain file name of a known kind: no folders, no "..", no links out of the folder.
    if (!/^\/[A-Za-z0-9_.-]+$/.test(name) || name.startsWith('/.') || !TYPES[path.extname(name)]) {
      res.writeHead(404).end();
      return;
    }
    const file = path.join(base, name);
    fs.realpath(file, (err, real) => {
      if (err || !real.startsWith(base + path.sep)) {
        res.writeHead(404).end();
        return;
      }
      fs.stat(real, (statErr, st) => {
        if (statErr || !st.isFile()) {
          res.writeHead(404).end();
          return;
        }
        res.writeHead(200, {
          'Content-Type': TYPES[path.extname(name)],
          'Content-Length': st.size,
          'Cache-Control': 'no-cache',
          'X-Content-Type-Options': 'nosniff',
        });
        if (req.method === 'HEAD') res.end();
        else fs.createReadStream(real).pipe(res);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function main(argv) {
  let dir = 'build/web';
  let port = 8080;
  let host = '127.0.0.1';
  for (let i = 0; i < argv.length; ++i) {
    if (argv[i] === '--port') port = Number(argv[++i]);
    else if (argv[i] === '--host') host = argv[++i];
    else dir = argv[i];
  }
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`web_serve: bad port ${port}`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, 'index.html'))) {
    console.error(`web_serve: no index.html in ${dir}; build the web preset first`);
    process.exit(1);
  }
  serve(dir, { port, host }).then(
    (server) => {
      const a = server.address();
      const shown = host === '0.0.0.0' || host === '::' ? 'THIS-MACHINE-ADDRESS' : a.address;
      console.log(`Atelier in the browser: http://${shown}:${a.port}/`);
      if (shown !== a.address) console.log('(open it from a phone on the same network)');
      console.log('Ctrl+C stops the server.');
    },
    (err) => {
      console.error(`web_serve: cannot listen on ${host}:${port}: ${err.message}`);
      process.exit(1);
    },
  );
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2));
}
