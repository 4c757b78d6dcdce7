"use strict";
// The page's service worker: it keeps the page's files, so that after one visit the
// page loads with no network. The files are those of one build: a new build gives
// this script another version, and its files replace the old ones in one step.
const FILES = [@QOR_OFFLINE_FILES@];
const CACHE = "qor " + self.registration.scope + " @QOR_OFFLINE_VERSION@";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files must be this build's.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("qor " + self.registration.scope + " ") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(event.request, { ignoreSearch: true });
    if (kept) return kept;
    try {
      return await fetch(event.request);
    } catch (error) {
      // Offline, any page of the folder opens as the page.
      if (event.request.mode === "navigate") return (await cache.match("qor.html")) || Response.error();
      throw error;
    }
  })());
});
