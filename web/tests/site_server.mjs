// The site served as the README serves it (python3 -m http.server on the
// loopback), for the tests that stop and start it again; and Chromium's
// flags for a machine without network or display.
import { spawn } from "node:child_process";

export const chromiumFlags = [
    "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
];

// Serves `dir` on `port` (0: a free one). Resolves to { url, port, stop },
// where stop() resolves once the server has ended.
export function serveSite(dir, port = 0) {
    return new Promise((resolve, reject) => {
        const server = spawn("python3", ["-u", "-m", "http.server", String(port), "--bind", "127.0.0.1",
                                         "--directory", dir], { stdio: ["ignore", "pipe", "ignore"] });
        const ended = new Promise((done) => server.on("exit", done));
        const stop = () => {
            server.kill();
            return ended;
        };
        let text = "";
        server.stdout.on("data", (chunk) => {
            text += chunk;
            const found = text.match(/port (\d+)/);
            if (found) resolve({ url: `http://127.0.0.1:${found[1]}`, port: +found[1], stop });
        });
        ended.then((status) => reject(new Error(`the web server ended (status ${status})`)));
    });
}
