// The site's service worker. On the first visit it keeps every file of the
// site in a cache named after the build, and from then on serves the pages
// from that cache, with or without a network. make_site.py fills in the
// cache's name and the files, so a new build is a new worker: it caches the
// new files, deletes the caches of older builds and takes over the open
// pages (offline.js then loads them again, from the new files).
"use strict";

const CACHE = "@CACHE@";
const FILES = @FILES@;
const CACHE_PREFIX = "mecanisme-";

self.addEventListener("install", (event) => {
    // Past the browser's HTTP cache, which may still hold an older build.
    const requests = FILES.map((file) => new Request(file, { cache: "reload" }));
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(requests))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    const older = (name) => name.startsWith(CACHE_PREFIX) && name !== CACHE;
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter(older).map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") return;
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((cached) => cached ?? fetch(event.request)));
});
