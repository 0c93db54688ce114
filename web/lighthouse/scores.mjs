// Lighthouse's scores of every page of the site (the index and each
// program's page), with its mobile and its desktop settings, in Debian's
// Chromium, the site served as `./run --web` serves it (Python's static
// server on the loopback). Prints a Markdown table of performance,
// accessibility, best practices and SEO, and the audits that cost a page
// points; exits 1 if a score is under the target.
//
//   cd web/lighthouse && npm ci && node scores.mjs [SITE_DIR] [TARGET]
//
// A figure of this machine at the time it runs (performance moves with the
// machine's load), so a script to read, not a test.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import desktopConfig from "lighthouse/core/config/desktop-config.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.argv[2] ?? path.join(here, "../../build/web"));
const target = Number(process.argv[3] ?? 95);
const categories = ["performance", "accessibility", "best-practices", "seo"];
const port = 8765;

const pages = ["index.html", ...fs.readdirSync(siteDir).filter((name) => name.endsWith(".html") && name !== "index.html")];

function serve() {
    const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", siteDir],
                         { stdio: ["ignore", "ignore", "pipe"] });
    return new Promise((resolve, reject) => {
        server.stderr.on("data", () => {});
        server.on("error", reject);
        // Ready once it answers.
        const poll = async () => {
            try {
                await fetch(`http://127.0.0.1:${port}/`);
                resolve(server);
            } catch {
                setTimeout(poll, 100);
            }
        };
        poll();
    });
}

const server = await serve();
const chrome = await chromeLauncher.launch({
    chromePath: "/usr/bin/chromium",
    chromeFlags: ["--headless=new", "--no-sandbox", "--disable-gpu"],
});
const rows = [];
const losses = [];
let below = false;
try {
    for (const page of pages) {
        for (const [preset, config] of [["mobile", undefined], ["desktop", desktopConfig]]) {
            const result = await lighthouse(`http://127.0.0.1:${port}/${page}`,
                                            { port: chrome.port, output: "json", logLevel: "error", onlyCategories: categories },
                                            config);
            const lhr = result.lhr;
            const scores = categories.map((name) => Math.round(100 * (lhr.categories[name].score ?? 0)));
            below ||= scores.some((score) => score < target);
            rows.push(`| ${page} | ${preset} | ${scores.join(" | ")} |`);
            for (const name of categories) {
                for (const { id, weight } of lhr.categories[name].auditRefs) {
                    const audit = lhr.audits[id];
                    if (weight > 0 && audit.score !== null && audit.score < 1)
                        losses.push(`${page} ${preset} ${name}: ${id} ${audit.displayValue ?? ""} (${audit.score})`);
                }
            }
            console.error(rows.at(-1));
        }
    }
} finally {
    await chrome.kill();
    server.kill();
}
console.log("| page | settings | performance | accessibility | best practices | SEO |");
console.log("| --- | --- | ---: | ---: | ---: | ---: |");
for (const row of rows) console.log(row);
console.log("\nAudits that cost points:");
for (const loss of losses) console.log(`- ${loss}`);
process.exit(below ? 1 : 0);
