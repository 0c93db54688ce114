// Makes the site work without a network: registers its service worker
// (sw.js), which then keeps the whole site. A program's page registers it
// once its first frame is drawn (the canvas backend marks "first-frame"),
// any other page once it has loaded, so that caching the site never slows
// a page's own first downloads. When a new build's worker takes over a page
// an older build's worker served, the page loads again, from the new files.
"use strict";

if ("serviceWorker" in navigator) {
    const servedByWorker = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
        if (servedByWorker) location.reload();
    });
    const register = () => {
        navigator.serviceWorker.register("sw.js").catch((error) => console.warn("no offline use:", error));
    };
    if (document.body.dataset.program === undefined) {
        window.addEventListener("load", register);
    } else {
        const firstFrame = new PerformanceObserver((marks) => {
            if (marks.getEntriesByName("first-frame").length === 0) return;
            firstFrame.disconnect();
            register();
        });
        firstFrame.observe({ type: "mark", buffered: true });
    }
}
