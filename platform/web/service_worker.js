"use strict";
// The page's service worker: it keeps the page's files, so that after one visit the
// page loads with no network. The files are those of one build: a new build gives
// this script another version, and its files replace the old ones in one step.
// Each file's name and the SHA-256 of its contents.
const FILES = [@QOR_OFFLINE_FILES@];
const CACHE = "qor " + self.registration.scope + " @QOR_OFFLINE_VERSION@";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // The page has just loaded them: each is taken from the browser's HTTP cache when
    // it holds this build's file, and fetched again only otherwise.
    await Promise.all(FILES.map(async ([file, sha256]) => {
      const held = await thisBuilds(file, sha256);
      await (held ? cache.put(file, held) : cache.add(new Request(file, { cache: "reload" })));
    }));
    await self.skipWaiting();
  })());
});

// The file as the browser's HTTP cache holds it, when its contents are those given.
async function thisBuilds(file, sha256) {
  try {
    const response = await fetch(file, { cache: "only-if-cached", mode: "same-origin" });
    if (!response.ok) return null;
    const bytes = await response.arrayBuffer();
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    const hex = Array.from(digest, (byte) => byte.toString(16).padStart(2, "0")).join("");
    return hex === sha256 ? new Response(bytes, { headers: response.headers }) : null;
  } catch (error) {
    return null;  // not in the cache
  }
}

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
