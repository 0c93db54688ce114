// The README's pictures of the browser pages: a program's page on a phone
// and on a desktop, taken in headless Chromium from the built site.
//
//   cd web/tests && SITE_DIR=../../build/web NATIVE_TOOLS=../../build/bin node pictures.mjs ../../docs
import path from "node:path";
import { openProgram, startSite, stopSite, typeKeys } from "./site.mjs";

const folder = path.resolve(process.argv[2] ?? "../../docs");

// Page, screen, keys typed before the picture.
const pictures = [
    ["backhoe", "phone", "o o o k k k k n n"],
    ["cab_lift", "desktop", "g p p p p p p p p p p p p p p p p p p p p"],
];

await startSite();
try {
    for (const [program, screen, keys] of pictures) {
        const page = await openProgram(program, { screen, pixels: "crisp" });
        await typeKeys(page, keys);
        await page.waitForTimeout(500);
        await page.screenshot({ path: path.join(folder, `web-${screen}.png`) });
        await page.close();
    }
} finally {
    await stopSite();
}
