// The game's service worker: every file of the build is kept in the browser's cache under its
// content hash, so that later starts, with or without a network, load from the cache. A new
// build installs beside the running one (files whose hash did not change are taken from the old
// cache, the rest fetched and checked against their hash) and takes over at the next start, once
// no page of the old one is open. Progress lives in IndexedDB and is never touched here.
const BUILD = /*BUILD*/ { version: "dev", files: {} } /*BUILD*/;
const CACHE = `vantage-${BUILD.version}`;
const keyOf = (name) => `${name}?h=${BUILD.files[name]}`;

async function sha256(buffer) {
  const d = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(d, (b) => b.toString(16).padStart(2, "0")).join("");
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const name of Object.keys(BUILD.files)) {
      const key = keyOf(name);
      const kept = await caches.match(key);
      if (kept) { await cache.put(key, kept); continue; }
      // The page registers this worker once the game runs, so the browser's own cache usually
      // holds the file already; a copy that does not match the list is fetched again, and one
      // that still does not match (a build half copied to the server) fails the install, so the
      // running version stays.
      let response = await fetch(name);
      if (!response.ok || await sha256(await response.clone().arrayBuffer()) !== BUILD.files[name]) {
        response = await fetch(name, { cache: "no-store" });
        if (!response.ok) throw new Error(`${name}: ${response.status}`);
        if (await sha256(await response.clone().arrayBuffer()) !== BUILD.files[name])
          throw new Error(`${name}: its content does not match the build`);
      }
      await cache.put(key, response);
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("vantage-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  if (name === "") name = "index.html";
  if (!(name in BUILD.files)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(keyOf(name));
    return hit || fetch(event.request);
  })());
});
